#pragma once
// The four drawing suites for one drawing call, acquired from the basic suite in the order draw, supplier,
// surface, path and released in the reverse order with the versions they were acquired with. When any of them
// is missing, those acquired are released at once and nothing may be drawn.

#include "API/Inc/Plugin/DrawingSuites.h"

#include <cstdint>

namespace ML {

class DrawingSuites
{
public:
    /// inSurfaceVersion: kPKSurfaceSuiteVersion1 or kPKSurfaceSuiteVersion2. [the drawing thread]
    explicit DrawingSuites(int32_t inSurfaceVersion);
    ~DrawingSuites();
    DrawingSuites(const DrawingSuites&) = delete;
    DrawingSuites& operator=(const DrawingSuites&) = delete;

    /// Whether all four were acquired.
    bool IsComplete() const { return mDraw && mSupplier && mSurface && mPath; }

    const PK_DrawSuite1* mDraw = nullptr;
    const PK_SupplierSuite1* mSupplier = nullptr;
    const PK_SurfaceSuite* mSurface = nullptr;
    const PK_PathSuite1* mPath = nullptr;

private:
    void ReleaseAll() noexcept;

    int32_t mSurfaceVersion;
};

} // namespace ML
