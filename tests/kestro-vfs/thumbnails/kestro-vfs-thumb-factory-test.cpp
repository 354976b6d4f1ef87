/*
 * Follows thumbnails from the command that makes them to the cache that stores them and the file
 * operations that remove them. Desktop entries written to the home folder define thumbnailer
 * commands; the factory picks one by type, expands its field codes, scales and stores the result,
 * and records failures. Later lookups compare a stored thumbnail with the file's current state, so
 * touching a file makes both thumbnails and failures stale. The last tests call the image
 * thumbnailer program in-process and check its output, messages and exit status.
 */
#include "kestro-vfs/thumbnails/kestro-vfs-pixbuf-thumbnailer.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumbnailers.h"
#include "support/jobs.h"
#include "thumbnail-fixture.h"

namespace {

using namespace test;
using testing::HasSubstr;
using testing::IsEmpty;

class ThumbFactory : public ThumbnailTest {
 protected:
  static void define(const std::string& name, const std::string& keys) {
    write_file(home(".local/share/thumbnailers/" + name + ".desktop"),
               "[Desktop Entry]\nType=X-Thumbnailer\n" + keys);
  }

  static bool can_thumbnail(const std::string& name) {
    return kestro_vfs_thumb_factory_can_thumbnail(factory().get(), vfs_info(name).get());
  }
};

TEST_F(ThumbFactory, NamesFollowTheSizeAndTheUri) {
  // The first two cases sit on either side of a boundary: 192 is still "normal", 193 is "large". A
  // size without a folder of its own is named after its dimensions, and a file called "jpg" has no
  // extension, so it gets a PNG.
  const std::tuple<int, int, const char*, const char*, const char*> cases[] = {
      {192, 120, "a b.png", "normal", ".png"},
      {120, 193, "a.JPG", "large", ".jpeg"},
      {512, 512, "a.jpeg", "larger", ".jpeg"},
      {1920, 1080, "jpg", "1920x1080", ".png"}};
  for (const auto& [width, height, name, folder, ending] : cases) {
    const auto info = vfs_info(write_file(name));
    const std::string uri = kestro_vfs_path_dup_uri(info->path.get());
    // The file name is the MD5 sum of the URI, in which the space of "a b.png" is already escaped.
    const std::string digest =
        glue::take_string(g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), -1));
    EXPECT_EQ(kestro_vfs_thumb_factory_lookup_thumbnail_path(factory(width, height).get(), info.get()),
              home(".thumbnails/") + folder + "/" + digest + ending);
  }
  EXPECT_EQ(glue::get_property<int>(factory(200, 200).get(), "size"), KESTRO_VFS_THUMB_SIZE_LARGE);
  // There is no named size for this request, so the property reads -1.
  EXPECT_EQ(glue::get_property<int>(factory(1000, 1000).get(), "size"), -1);
}

TEST_F(ThumbFactory, ACommandsOutputIsStoredInTheRightFormatUntilTheFileChanges) {
  define("copy", "MimeType=image/png;image/jpeg;\nX-Thumbnailer-Exec=/bin/cp %i %o\n");
  // The first name would break a shell command if it were not quoted. The last is a PNG called
  // .jpg: the stored format follows the name, not the content.
  const std::array<const char*, 3> cases[] = {{"it's $(a).png", "png", "\x89PNG"},
                                              {"b.jpg", "jpeg", "\xFF\xD8"},
                                              {"misnamed.jpg", "png", "\xFF\xD8"}};
  for (const auto& [name, format, magic] : cases) {
    write_file(name, encode_image(400, 100, format));
    // The command merely copies its input, so the scaling is the factory's work: 400x100 shrinks
    // by 0.4 to 160x40.
    EXPECT_EQ(size_of(generate(name)), "160x40") << name;
    EXPECT_TRUE(read_file(lookup(name)).starts_with(magic)) << name;
    EXPECT_EQ(mode_of(lookup(name)), 0600u);

    glue::Ref<GdkPixbuf> found;
    kestro_vfs_thumb_factory_lookup_thumbnail_pixbuf(factory().get(), vfs_info(name).get(), &found);
    EXPECT_EQ(size_of(found), "160x40");
    const std::string thumbnail = lookup(name);
    touch(name);
    EXPECT_EQ(lookup(name), "") << name;

    // Whoever reads the old thumbnail meanwhile reads it whole: the new one takes its place by rename.
    const std::string held = path(std::string("held ") + format);
    // A second hard link keeps the old thumbnail's data reachable. Had the new one been written
    // into the same file, the held copy would change as well.
    ASSERT_EQ(link(thumbnail.c_str(), held.c_str()), 0);
    const std::string old = read_file(held);
    generate(name);
    EXPECT_EQ(read_file(held), old) << name;
    EXPECT_EQ(lookup(name), thumbnail) << name;
    unlink(held.c_str());
  }
  // One file per image: regenerating replaced the old thumbnails and left no temporary files.
  EXPECT_EQ(list_folder(home(".thumbnails/normal")).size(), std::size(cases));
}

TEST_F(ThumbFactory, AFailureIsRememberedUntilTheFileChanges) {
  define("broken", "MimeType=image/png;image/jpeg;\nX-Thumbnailer-Exec=/bin/cp %i %o\n");
  for (const char* name : {"a.png", "a.jpg"}) {
    // The copy command succeeds on this, but what it produces is not an image, and that has to
    // count as a failure too.
    write_file(name, "damaged");
    EXPECT_TRUE(can_thumbnail(name));
    EXPECT_FALSE(generate(name));
    EXPECT_FALSE(can_thumbnail(name));
    touch(name);
    EXPECT_TRUE(can_thumbnail(name));
  }
  EXPECT_THAT(list_folder(home(".thumbnails/normal")), IsEmpty());
  // Touching the files made these records stale without deleting them, so there is still one for
  // each file.
  EXPECT_EQ(list_folder(home(".thumbnails/fail/kestro-vfs")).size(), 2u);

  // A file under .thumblocal, a type that has no thumbnailer and a folder named like an image are
  // all refused.
  for (const auto& name :
       {write_file(".thumblocal/x/a.png"), write_file("a.txt", "text"), make_folder("d.jpg")})
    EXPECT_FALSE(can_thumbnail(name)) << name;
}

TEST_F(ThumbFactory, DefinitionsAreCheckedAndOverrideTheBuiltInCommands) {
  g_setenv("TOOL", "/opt/tool", TRUE);
  // The type is an alias and is filed under application/pdf; the empty entry and "junk" in the
  // list do no harm.
  define("alias", "MimeType=application/x-pdf;;junk\nTryExec=sh\nX-Thumbnailer-Exec=pdf\n");
  define("absent", "MimeType=image/png\nTryExec=/no/such/program\nX-Thumbnailer-Exec=absent\n");
  // In a key file the last value of a repeated key counts, so this Type replaces the one that the
  // helper writes.
  define("other", "MimeType=image/png\nX-Thumbnailer-Exec=other\nType=Application\n");
  define("variables",
         "MimeType=image/jpeg\nX-Thumbnailer-Exec=plain\nX-Thumbnailer-Ostranel-Env-Exec=${TOOL} %i\n");
  auto commands = kestro_vfs_thumbnailers_load();
  EXPECT_EQ(commands["application/pdf"], "pdf");
  // The entry whose program is missing and the one of the wrong type were both ignored, so the
  // built-in command remains.
  EXPECT_EQ(commands["image/png"], "ostranel-vfs-pixbuf-thumbnailer-1 %s %i %o %h");
  // The environment-aware key wins over the plain one, and its variable is filled in.
  EXPECT_EQ(commands["image/jpeg"], "/opt/tool %i");
}

TEST_F(ThumbFactory, FieldCodesBecomeSingleArguments) {
  // printf repeats its format for each argument, so one pair of brackets stands for one argument.
  // The space, semicolon and quote must not split or end any, while the unknown %q and the lone
  // percent sign leave no argument behind.
  const auto command =
      kestro_vfs_thumbnailers_expand("printf '[%%s]' %s %h %i %u %o %q %", 3, 4, "/a b;c", "/o'");
  EXPECT_EQ(run({"sh", "-c", command.value()}).out, "[3][4][/a b;c][file:///a%20b%3Bc][/o']");
}

TEST_F(ThumbFactory, ThumbnailsGoWithTheirFilesWhichCreatesNoFolders) {
  // Deleting a file that has no thumbnail must not create the cache folder just to look for one.
  run_job(kestro_vfs_unlink_file(vfs_path(write_file("plain")).get(), nullptr));
  EXPECT_FALSE(exists(home(".thumbnails")));

  const auto image = load_image(write_file("image.png", encode_image(8, 8, "png")));
  for (const char* name : {"source", "replaced", "deleted", "crowd/7", "kept"}) {
    const auto info = vfs_info(write_file(name));
    ASSERT_TRUE(
        kestro_vfs_thumb_factory_store_thumbnail(factory(512, 512).get(), image.get(), info.get(), nullptr));
  }
  // Both thumbnails have to go: the source's because its path is gone, the target's because its
  // content was replaced.
  run_job(start_move("source", "replaced"), {kYes});
  run_job(kestro_vfs_unlink_file(vfs_path("deleted").get(), nullptr));
  // Hides the one file with a thumbnail among a thousand, so that removing the folder has to find
  // it in a crowd.
  for (int i = 0; i < 1000; ++i) write_file("crowd/" + std::to_string(i));
  run_job(kestro_vfs_unlink_file(vfs_path("crowd").get(), nullptr));
  EXPECT_EQ(read_tree(home(".thumbnails")).size(), 1u);
  EXPECT_NE(lookup("kept", 512, 512), "");
}

// The exit status and the messages.
std::pair<int, std::string> run_thumbnailer(std::vector<std::string> arguments) {
  // The program expects its own name first and puts it in front of its messages.
  arguments.insert(arguments.begin(), "thumbnailer");
  testing::internal::CaptureStderr();
  const int status = ostranel_vfs_pixbuf_thumbnailer_1(arguments.size(), glue::Strv(arguments).get());
  return {status, testing::internal::GetCapturedStderr()};
}

TEST(PixbufThumbnailer, ScalesImagesWithoutADisplay) {
  // Sources are four times as wide as high and the box is 100x50. 800x200 shrinks by the smaller
  // factor, 100/800, to 100x25, while 40x10 already fits and is not enlarged. The .XYZ ending of
  // the output has no say in the format.
  const std::tuple<const char*, int, const char*, const char*> cases[] = {{"png", 800, "100x25", "\x89PNG"},
                                                                          {"jpeg", 800, "100x25", "\xFF\xD8"},
                                                                          {"jpeg", 40, "40x10", "\x89PNG"}};
  for (const auto& [format, width, size, magic] : cases) {
    const std::string input = write_file(std::string("in.") + format, encode_image(width, width / 4, format));
    EXPECT_EQ(run_thumbnailer({"100", input, path("out.XYZ"), "50"}), std::pair(0, std::string()));
    EXPECT_EQ(size_of(load_image("out.XYZ")), size);
    EXPECT_TRUE(read_file("out.XYZ").starts_with(magic)) << format << width;
  }
}

TEST(PixbufThumbnailer, ExplainsWhatIsWrong) {
  write_file("in.png", encode_image(8, 8, "png"));
  // Without a fourth argument the height equals the width, hence "0x0" and the aim of 9x9 in the
  // messages.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"1", "in.png"}, "Usage: thumbnailer <width> <input-file> <output-file> [<height>]\n"},
      {{"0", "in.png", "out"}, "thumbnailer: Invalid size 0x0.\n"},
      {{"9", "in.png", "out", "8193"}, "thumbnailer: Invalid size 9x8193.\n"},
      {{"9", "gone", "out"}, "No such file"},
      {{"9", "in.png", "no/out"}, "Failed to write PNG thumb of size 8x8 (aim was 9x9) in file no/out"}};
  for (const auto& [arguments, message] : cases)
    EXPECT_THAT(run_thumbnailer(arguments), testing::Pair(1, HasSubstr(message)));
}

TEST(PixbufThumbnailer, AFailureLeavesNoOutputAndAnUntouchedOneAsItWas) {
  write_file("empty.jpg", "");
  write_file("old.png", "an older thumbnail");
  // The first run fails on its input and must leave no new file; the second has no input at all
  // and must not disturb the existing output.
  const std::pair<const char*, const char*> cases[] = {{"empty.jpg", "new.png"}, {"gone.png", "old.png"}};
  for (const auto& [input, output] : cases)
    EXPECT_EQ(run_thumbnailer({"128", path(input), path(output)}).first, 1) << input;
  EXPECT_FALSE(exists("new.png"));
  EXPECT_EQ(read_file("old.png"), "an older thumbnail");
}

}  // namespace
