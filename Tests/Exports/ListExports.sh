#!/bin/sh
# Prints the names a shared library exports, one a line, without their parameter lists, sorted.
# Usage: ListExports.sh LIBRARY
set -eu
nm -D --defined-only -C "$1" | sed -e 's/^[0-9a-f]* [A-Za-z] //' -e 's/(.*//' | LC_ALL=C sort -u
