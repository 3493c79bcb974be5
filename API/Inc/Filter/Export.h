#pragma once
// Marks what the module exports to the application; everything else in the module is hidden.

#define VANTREL_EXPORT __attribute__((visibility("default")))
