#pragma once
// A plain per-pixel model of the transfer modes and their engine, written from the rules and reading the shared
// multiply and divide tables, against which the vector kernels are checked.

#include "API/Inc/Plugin/EffectTransfer.h"

#include <cstdint>
#include <vector>

namespace TransferTest {

class Model
{
public:
    /// Reads the shared tables, built first when they are not.
    Model();

    int Mul(int inX, int inY) const { return mMultiply[inX * 256 + inY]; }
    int Div(int inX, int inY) const { return mDivide[inX * 256 + inY]; }
    int Luma(const KX_Pixel& inPixel) const;
    const uint8_t* LumaRed() const { return mRed; }
    const uint8_t* LumaGreen() const { return mGreen; }
    const uint8_t* LumaBlue() const { return mBlue; }

    /// One mode's blend of a row: 0, or 1 for missing or shared rows.
    int Blend(int inMode, int inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
              const KX_Pixel* inMask, KX_Pixel* ioDest) const;
    /// One row through the whole engine.
    int Scanline(int inMode, int inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                 const KX_Pixel* inMask, KX_Pixel* ioDest) const;
    /// A whole transfer between worlds.
    int TransferRect(int inField, const KX_Rect& inSourceRect, const KX_LayerDef& inSource,
                     const KX_TransferSettings& inSettings, const KX_MaskLayer* inMask, int inDestX, int inDestY,
                     KX_LayerDef& ioDest) const;

    enum class Matte
    {
        kBlack,
        kWhite,
        kGrey
    };
    void Premultiply(Matte inMatte, KX_Pixel& ioPixel) const;
    void Unpremultiply(Matte inMatte, bool inInPlace, KX_Pixel& ioPixel) const;
    int MaskValue(const KX_Pixel& inMask, int inKind) const;

private:
    int Toward(int inX, int inY, int inT) const
    {
        return inY >= inX ? inX + Mul(inY - inX, inT) : inX - Mul(inX - inY, inT);
    }
    void BlendPixel(int inMode, const KX_TransferSettings& inSettings, const KX_Pixel& inSource, const KX_Pixel* inMask,
                    KX_Pixel& ioDest, uint32_t& ioSeed) const;
    void Behind(const KX_TransferSettings& inSettings, const KX_Pixel& inSource, const KX_Pixel* inMask,
                KX_Pixel& ioDest) const;
    void NonSeparable(int inMode, const KX_Pixel& inSource, KX_Pixel& ioDest, int inAlpha) const;

    const uint8_t* mMultiply;
    const uint8_t* mDivide;
    uint8_t mRed[256], mGreen[256], mBlue[256];
};

} // namespace TransferTest
