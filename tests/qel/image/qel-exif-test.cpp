/*
 * Builds small JPEG files in memory, byte by byte, and checks which tags the Exif parser reports
 * from them. collect() supplies the callback that notes each tag as text, and tags() wraps
 * segments in a JPEG and runs the parser with it. The cases cover linked directories, damaged
 * entries, runaway nesting and files that must not be read whole or at all.
 */
#include "qel/image/qel-exif.h"

#include <sys/stat.h>

#include "support/jpeg.h"
#include "support/support.h"

using namespace std::string_literals;
using namespace test;
using testing::ElementsAre;

namespace {

// Each entry as "tag=value".
QelExifTagFunc collect(std::vector<std::string>& seen) {
  // The callback keeps a reference to the list, which must outlive the parsing. Numbers need the
  // context to be decoded, and returning false for tag 99 asks the parser to stop.
  return
      [&seen](const QelExifContext& context, guint16 tag, QelExifType type, guint32, std::string_view value) {
        seen.push_back(std::to_string(tag) + '=' +
                       (type == QEL_EXIF_LONG ? std::to_string(qel_exif_get_uint32(context, value))
                                              : std::string(value)));
        return tag != 99;
      };
}

std::vector<std::string> tags(const std::string& segments, guint8 marker = QEL_EXIF_MARKER_APP1) {
  std::vector<std::string> seen;
  qel_exif_parse_data(jpeg(segments), marker, collect(seen));
  return seen;
}

TEST(Exif, WalksNestedAndChainedDirectories) {
  // Offsets count from the 8-byte header. Three entries take 2 + 3 * 12 + 4 = 42 bytes, so the
  // nested directory is at 50, the chained one at 68 and "camera" at 86. "abc" fits in its entry
  // and needs no offset.
  const std::string first = u16(3) + exif_entry(1, 2, 6, 86) + exif_entry(0x8769, 4, 1, 50) +
                            exif_entry(2, 2, 3, 0x61626300) + u32(68);
  const std::string nested = u16(1) + exif_entry(3, 4, 1, 7) + u32(0);
  const std::string chained = u16(1) + exif_entry(4, 4, 1, 8) + u32(8);  // leads back to the first
  EXPECT_THAT(tags("\xff\xff" + exif_segment(first + nested + chained + "camera")),
              ElementsAre("1=camera", "3=7", "2=abc", "4=8"));

  const std::string pictures = "MPF\0MM\0*"s + u32(8) + u16(1) + exif_entry(5, 7, 5, 30) + u32(0) + "value";
  EXPECT_THAT(tags(jpeg_segment(QEL_EXIF_MARKER_APP2, pictures), QEL_EXIF_MARKER_APP2),
              ElementsAre("5=value"));
}

TEST(Exif, SkipsWhatLiesOutsideTheData) {
  const std::string good = exif_entry(9, 4, 1, 1);
  // The first size, 4 * 0x40000001, wraps to 4 in 32 bits, and 0xfffffffc + 8 wraps to 4 as well.
  // The last entry points back to its own directory. The count of 60000 promises far more entries
  // than there are.
  for (const std::string& bad :
       {exif_entry(1, 4, 0x40000001, 8), exif_entry(1, 2, 8, 0xfffffffc), exif_entry(1, 13, 1, 0),
        exif_entry(0x8769, 4, 1, 0xffffffff), exif_entry(0xa005, 4, 1, 8)})
    EXPECT_THAT(tags(exif_segment(u16(60000).append(bad).append(good))), ElementsAre("9=1"));

  // Stopping at tag 99 also ends the walk for the second segment, while a foreign APP1 segment is
  // merely passed over.
  EXPECT_THAT(tags(exif_segment(u16(2) + exif_entry(99, 4, 1, 0) + good) + exif_segment(u16(1) + good)),
              ElementsAre("99=0"));
  const std::string xmp = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"s;
  for (const std::string& foreign : {xmp, "short"s})
    EXPECT_THAT(tags(jpeg_segment(QEL_EXIF_MARKER_APP1, foreign) + exif_segment(u16(1) + good)),
                ElementsAre("9=1"));
}

TEST(Exif, EndlessNestingStopsTheWalk) {
  std::string directories;
  for (int i = 1; i < 2000; ++i)
    directories += u16(2) + exif_entry(1, 4, 1, i) + exif_entry(0x8769, 4, 1, 8 + i * 30) + u32(0);
  EXPECT_LT(tags(exif_segment(directories)).size(), 100);
}

TEST(Exif, ReadsRegularFilesAsFarAsTheirSegmentsGo) {
  std::string padding;
  for (int i = 0; i < 10; ++i) padding += jpeg_segment(0xe5, std::string(60000, 'x'));
  test::write_file("big.jpg", jpeg(padding + exif_segment(u16(1) + exif_entry(1, 4, 1, 2))));
  // The file grows to 5 GiB without using the space, so reading it whole would be noticed. Opening
  // the fifo for reading could block for ever, as nobody writes to it.
  ASSERT_EQ(truncate("big.jpg", off_t{5} << 30), 0);
  ASSERT_EQ(mkfifo("fifo.jpg", 0600), 0);

  std::vector<std::string> seen;
  for (auto [name, readable] : {std::pair{"big.jpg", true}, {"fifo.jpg", false}, {"missing.jpg", false}})
    EXPECT_EQ(qel_exif_parse_file(name, QEL_EXIF_MARKER_APP1, nullptr, collect(seen)), readable) << name;
  EXPECT_THAT(seen, ElementsAre("1=2"));
}

}  // namespace
