// The object numbering and offset bookkeeping of one PDF file.
#include "pdf/PDFError.h"
#include "pdf/PDFObjectTable.h"

#include <gtest/gtest.h>

using pdfwriter::PDFObjectTable;

namespace {

// Object numbers count up from 1. Each AddOffset adds its length to the previous total, so 10 then
// 25 store 10 and 35. RestartNumbering restarts only the numbers, while Reset empties the offsets
// too.
TEST(ObjectTable, NumbersAndOffsetsAccumulateUntilReset) {
    PDFObjectTable table;
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.NextObjectNumber(), 1);
    EXPECT_EQ(table.NextObjectNumber(), 2);
    table.AddOffset(10);
    table.AddOffset(25);
    EXPECT_EQ(table.OffsetAt(0), 10);
    EXPECT_EQ(table.OffsetAt(1), 35);

    table.RestartNumbering(); // the offsets stay
    EXPECT_EQ(table.NextObjectNumber(), 1);
    EXPECT_EQ(table.OffsetAt(1), 35);

    table.Reset();
    EXPECT_EQ(table.Count(), 0);
    table.AddOffset(7);
    EXPECT_EQ(table.OffsetAt(0), 7);
}

// The limits are 32767 object numbers and a running offset of 0x7FFFFFFF bytes. One more number or
// one more byte throws.
TEST(ObjectTable, RefusesMoreObjectsOrBytesThanTheFileCanHold) {
    PDFObjectTable numbers;
    for (int i = 1; i <= 32767; ++i) ASSERT_EQ(numbers.NextObjectNumber(), i);
    EXPECT_THROW(numbers.NextObjectNumber(), PDFError);

    PDFObjectTable offsets;
    offsets.AddOffset(0x7FFFFFFF);
    EXPECT_EQ(offsets.OffsetAt(0), 0x7FFFFFFF);
    EXPECT_THROW(offsets.AddOffset(1), PDFError);
}

} // namespace
