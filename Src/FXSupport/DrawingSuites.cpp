/*
 * Acquires the suites as a chain: each step runs only when the one before it gave a suite, so the
 * set pointers have no gaps. A broken chain ends with ReleaseAll inside the constructor, and the
 * destructor calls the same function again. ReleaseAll tells from the pointers what is still held.
 */
#include "Src/FXSupport/DrawingSuites.h"

#include "Platform/PluginSupport/SuiteRegistry.h"

namespace ML {

namespace {

template <class Suite>
const Suite* Acquire(const LDBasicSuite* inBasic, const char* inName, int32_t inVersion)
{
    const void* suite = nullptr;
    // A failed acquisition becomes null, which stops the chain in the constructor.
    if (inBasic->AcquireSuite(inName, inVersion, &suite) != kLDErr_None)
        return nullptr;
    return static_cast<const Suite*>(suite);
}

} // namespace

DrawingSuites::DrawingSuites(int32_t inSurfaceVersion) : mSurfaceVersion(inSurfaceVersion)
{
    const LDBasicSuite* basic = LindellSupport::SDKCallback_GetLDBasicSuite();
    mDraw = Acquire<PK_DrawSuite1>(basic, kPKDrawSuite, kPKDrawSuiteVersion);
    if (mDraw)
        mSupplier = Acquire<PK_SupplierSuite1>(basic, kPKSupplierSuite, kPKSupplierSuiteVersion);
    if (mSupplier)
        mSurface = Acquire<PK_SurfaceSuite>(basic, kPKSurfaceSuite, mSurfaceVersion);
    if (mSurface)
        mPath = Acquire<PK_PathSuite1>(basic, kPKPathSuite, kPKPathSuiteVersion);
    if (!IsComplete())
        ReleaseAll();
}

DrawingSuites::~DrawingSuites()
{
    ReleaseAll();
}

void DrawingSuites::ReleaseAll() noexcept
{
    const LDBasicSuite* basic = LindellSupport::SDKCallback_GetLDBasicSuite();
    if (mPath)
        basic->ReleaseSuite(kPKPathSuite, kPKPathSuiteVersion);
    if (mSurface)
        basic->ReleaseSuite(kPKSurfaceSuite, mSurfaceVersion);
    if (mSupplier)
        basic->ReleaseSuite(kPKSupplierSuite, kPKSupplierSuiteVersion);
    if (mDraw)
        basic->ReleaseSuite(kPKDrawSuite, kPKDrawSuiteVersion);
    // Clearing the pointers makes the destructor's ReleaseAll do nothing after an incomplete
    // construction.
    mDraw = nullptr;
    mSupplier = nullptr;
    mSurface = nullptr;
    mPath = nullptr;
}

} // namespace ML
