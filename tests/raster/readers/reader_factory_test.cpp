// The converter factory hands out this family's reader classes, not initialised.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "raster/factory/converter_factory.h"
#include "raster/readers/packed/ycc10_packed_reader.h"
#include "raster/readers/float_reader.h"
#include "raster/readers/range_readers.h"
#include "raster/readers/split10_reader.h"
#include "raster/readers/rgb/rgb_coded_readers.h"
#include "raster/readers/rgb/rgb_to_ycc_readers.h"
#include "raster/readers/ycc422_readers.h"

namespace kelzi {
namespace {

// Drives one factory call per table row and checks the dynamic class, its option byte and that
// init has not yet run.
TEST(ReaderFactory, MakesTheReaderOfEachLayout) {
  // Holding type_info by reference is sound because typeid results live until the program ends.
  struct Case {
    uint32_t componentType, colour, rangeMode;
    bool alpha, level3;
    const std::type_info& type;
    uint8_t classOption;
  };
  // Rows that differ in one input show what decides the class: componentType 8 with colour 2 and
  // level3 set gives RgbScaled16Reader for rangeMode 1 but Ycc444Scaled16Reader for rangeMode 0.
  const Case cases[] = {
      {1, 8, 0, false, false, typeid(Ycc422Reader), 0},
      {1, 4, 0, true, false, typeid(Ycc422AlphaReader), 0},
      {4, 8, 0, false, false, typeid(Ycc16Reader), 0},
      {0x20000, 8, 0, false, false, typeid(Ycc16Reader), 1},
      {0x20000, 0, 6, true, false, typeid(Ycc16AlphaReader), 1},
      {1024, 8, 0, true, false, typeid(Ycc10PackedReader), 0},
      {1, 2, 0, false, false, typeid(Rgb8ToYccReader), 0},
      {16, 0, 7, false, false, typeid(Rgb16ToYccReader), 0},
      {1, 2, 1, false, true, typeid(Rgb8Reader), 0},
      {1, 2, 0, true, true, typeid(Rgb8AlphaReader), 0},
      {16, 2, 0, false, true, typeid(Rgb16Reader), 0},
      {4, 2, 1, false, true, typeid(Rgb10in16Reader), 0},
      {0x20000, 2, 1, false, true, typeid(Rgb10in16Reader), 1},
      {0x20000, 2, 0, true, true, typeid(Rgb10in16AlphaReader), 1},
      {8, 2, 1, false, true, typeid(RgbScaled16Reader), 0},
      {4, 2, 0, false, false, typeid(Rgb10in16ToYccReader), 0},
      {8, 0, 7, false, false, typeid(RgbScaled16ToYccReader), 0},
      {8, 8, 0, false, false, typeid(RangeReader422), 0},
      {8, 4, 0, true, false, typeid(RangeReader422Alpha), 0},
      {8, 2, 0, false, true, typeid(Ycc444Scaled16Reader), 0},
      {8, 2, 2, true, true, typeid(Ycca4444Scaled16Reader), 0},
      {64, 8, 0, true, false, typeid(Ycc10SplitReader), 0},
      {32, 4, 0, false, false, typeid(YccFloatReader), 0},
  };
  for (const Case& c : cases) {
    // A new factory per row keeps one row's level3 flag from reaching the next.
    ConverterFactory factory;
    factory.setBasicPath(false);
    factory.setLevel3Flag(c.level3);
    std::unique_ptr<RasterReader> r(
        factory.createRasterReader(c.componentType, c.colour, c.rangeMode, c.alpha, 4));
    // A null result ends the whole test here, before the dereference below, so later rows go
    // unchecked.
    ASSERT_NE(r, nullptr) << c.type.name();
    // Through a reference to a polymorphic base, typeid yields the class of the object itself, not
    // RasterReader.
    const RasterReader& reader = *r;
    EXPECT_EQ(typeid(reader), c.type);
    // Tells apart rows that share a class: Rgb10in16Reader carries 0 for componentType 4 and 1 for
    // 0x20000.
    EXPECT_EQ(r->classOption, c.classOption) << c.type.name();
    EXPECT_EQ(r->initialised, 0);
  }
}

}  // namespace
}  // namespace kelzi
