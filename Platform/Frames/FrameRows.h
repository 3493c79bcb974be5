#pragma once
// Which memory rows of a stored frame form the top of the picture and each field. Frames are stored bottom row
// first; the upper field is the picture's even rows counted from the top, whatever the height. Every piece of
// frame code that needs a row asks here.

#include "Platform/Base/VideoFormat.h"

#include <cstdint>

namespace VF {

enum class Field
{
    Upper,
    Lower,
};

/// Memory rows first, first + 2, ...: count rows in all.
struct FieldRows
{
    int32_t first = 0;
    int32_t count = 0;
};

/// The memory row that holds picture row inPictureRow (0 at the top) of a frame inHeight rows high. [any thread]
constexpr int32_t MemoryRowOfPictureRow(int32_t inPictureRow, int32_t inHeight)
{
    return inHeight - 1 - inPictureRow;
}

/// The memory rows of a field of a frame inHeight rows high. [any thread]
constexpr FieldRows FieldRowsOf(Field inField, int32_t inHeight)
{
    // The top row, memory row height - 1, is picture row 0 and so belongs to the upper field.
    if (inField == Field::Upper)
        return {(inHeight + 1) % 2, (inHeight + 1) / 2};
    return {inHeight % 2, inHeight / 2};
}

/// Whether memory row inRow of a frame inHeight rows high belongs to inField. [any thread]
constexpr bool IsRowOfField(int32_t inRow, Field inField, int32_t inHeight)
{
    return ((inHeight - 1 - inRow) % 2 == 0) == (inField == Field::Upper);
}

/// Memory rows as a top-row-first view walks them: the row that shows the top of the picture, then count rows
/// step rows apart (the step is negative, since memory rows run up the picture).
struct TopDownRows
{
    int32_t top = 0;
    int32_t step = 0;
    int32_t count = 0;
};

/// Every row of a frame inHeight rows high, top first. [any thread]
constexpr TopDownRows TopDownRowsOfFrame(int32_t inHeight)
{
    return {inHeight - 1, -1, inHeight};
}

/// The rows of a field of a frame inHeight rows high, top first; count 0 when the field has none. [any thread]
constexpr TopDownRows TopDownRowsOfField(Field inField, int32_t inHeight)
{
    const FieldRows rows = FieldRowsOf(inField, inHeight);
    return {rows.first + 2 * (rows.count - 1), -2, rows.count};
}

/// The field shown first (inIndex 0) or second (1) by a frame of the given field type; progressive and unknown
/// frames count the upper field first. [any thread]
constexpr Field FieldOfIndex(zummediatypes::FieldType inFieldType, int32_t inIndex)
{
    const bool lowerFirst = inFieldType == zummediatypes::kFieldType_LowerFirst;
    return (inIndex == 0) != lowerFirst ? Field::Upper : Field::Lower;
}

} // namespace VF
