/*
 * Tests icon lookup and thumbnailing with a real worker and a small shell script as the
 * thumbnailer. The script logs its runs and can be held up by a file named "hold", which lets a
 * test change files or queue requests at a known point. A request returns an image at once and may
 * leave the file in the loading state, so final_icon asks again until that state ends. Sizes
 * reveal scaling and framing, and colours reveal which source an image came from.
 */
#include "kestro/model/kestro-icon-factory.h"

#include "kestro/model/kestro-file-private.h"
#include "model-fixture.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;

// Colours as read back, without alpha; images are filled with 0xRRGGBBAA, so blue is written as
// 0x0000ffff. Red is what write_image paints unless told otherwise.
constexpr guint32 kRed = 0xff0000;
constexpr guint32 kBlue = 0x0000ff;

std::string size_of(const glue::Ref<GdkPixbuf>& image) {
  return image ? glue::format("%dx%d", gdk_pixbuf_get_width(image.get()), gdk_pixbuf_get_height(image.get()))
               : "none";
}

// Samples the centre, well clear of any frame.
guint32 middle_of(const glue::Ref<GdkPixbuf>& image) {
  return test::colour_at(image.get(), gdk_pixbuf_get_width(image.get()) / 2,
                         gdk_pixbuf_get_height(image.get()) / 2);
}

class IconFactory : public test::VfsTest {
 protected:
  // The thumbnailer for PNG files copies them. It then notes the run, and waits while the file "hold" exists.
  IconFactory() {
    test::start_display();
    const std::string script = test::write_file("thumbnailer",
                                                "#!/bin/sh\ncd " + test::quote(test::path()) +
                                                    "\ncp \"$1\" \"$2\"; basename \"$1\" >>runs\n"
                                                    "while [ -e hold ]; do sleep 0.01; done\n",
                                                0755);
    test::write_file("runs");
    // Registers the script for PNG files, with %i for the input and %o for the output, before the
    // factory is first requested.
    test::write_file(g_get_user_data_dir() + "/thumbnailers/copy.desktop"s,
                     "[Desktop Entry]\nType=X-Thumbnailer\nMimeType=image/png;\nX-Thumbnailer-Exec=" +
                         test::quote(script) + " %i %o\n");
    factory = kestro_icon_factory_get_default();
    g_object_set(factory.get(), "show-thumbnails", TRUE, nullptr);
  }

  glue::Ref<GdkPixbuf> icon(const glue::Ref<KestroFile>& file, int limit = -1) {
    return kestro_icon_factory_load_file_icon_full(factory.get(), file.get(), KESTRO_FILE_ICON_STATE_DEFAULT,
                                                   160, 120, limit);
  }

  // Asks again after each change, as a view does, until nothing is being made.
  glue::Ref<GdkPixbuf> final_icon(const glue::Ref<KestroFile>& file) {
    glue::Ref<GdkPixbuf> result;
    EXPECT_TRUE(test::run_until([&] {
      if (!is_loading(file)) result = icon(file);
      return !is_loading(file);
    }));
    return result;
  }

  static bool is_loading(const glue::Ref<KestroFile>& file) {
    // Read from the private state, so that checking does not start a request.
    return file->state.thumb_state == KESTRO_FILE_THUMB_STATE_LOADING;
  }

  static glue::Ref<KestroFile> image(const std::string& name, int width = 160, int height = 100) {
    test::write_image(name, width, height);
    return test::file(name);
  }

  static std::vector<std::string> runs() { return glue::split(glue::trim(test::read_file("runs")), "\n"); }

  // Returns once the worker is stuck in the thumbnailer with that file.
  void hold_worker_with(const glue::Ref<KestroFile>& file) {
    test::write_file("hold");
    icon(file);
    ASSERT_TRUE(test::run_until([] { return !runs().empty(); }));
  }

  glue::Ref<KestroIconFactory> factory;
};

TEST_F(IconFactory, LoadsNamesAndFilesOrFallsBack) {
  const auto load = [&](const std::string& name, bool fallback) {
    return kestro_icon_factory_load_icon(factory.get(), name.c_str(), 48, fallback);
  };
  test::write_image("wide.png", 200, 100);
  // The longer side is fitted to 48 and the proportions are kept: 200x100 becomes 48x24.
  EXPECT_EQ(size_of(load(test::path("wide.png"), false)), "48x24");
  // An empty name, an unknown name and a file that is no image fail alike: nothing without
  // fallback, a 48x48 icon with it.
  for (const std::string& bad : {""s, "no-such-icon"s, test::write_file("broken.png", "junk")}) {
    EXPECT_FALSE(load(bad, false)) << bad;
    EXPECT_EQ(size_of(load(bad, true)), "48x48") << bad;
  }

  const auto home = load("gnome-fs-home", false);
  EXPECT_EQ(size_of(home), "48x48");
  EXPECT_EQ(load("gnome-fs-home", false), home);
  g_signal_emit_by_name(gtk_icon_theme_get_default(), "changed");
  // The old image is still held, so its address cannot be reused, and a different pointer does
  // mean a new load.
  EXPECT_NE(load("gnome-fs-home", false), home);
}

TEST_F(IconFactory, ScalableIconsAreRenderedOnceAndKeptAmongTheThumbnails) {
  test::write_file("icons/drawn.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8' "
                   "fill='blue'/></svg>");
  gtk_icon_theme_prepend_search_path(gtk_icon_theme_get_default(), test::path("icons").c_str());
  for (const int size : {24, 48}) {
    const auto drawn = kestro_icon_factory_load_icon(factory.get(), "drawn", size, false);
    ASSERT_EQ(size_of(drawn), glue::format("%dx%d", size, size));
    EXPECT_EQ(middle_of(drawn), kBlue);
  }
  // Two sizes were drawn but one file was stored, so the second size did not add a rendering of
  // its own.
  EXPECT_EQ(test::list_folder(test::home(".thumbnails/normal")).size(), 1);
}

TEST_F(IconFactory, SpecialFilesHaveTheirOwnIcons) {
  const auto name = [](const std::string& file, KestroFileIconState state = KESTRO_FILE_ICON_STATE_DEFAULT) {
    return kestro_file_get_icon_name(test::file(file).get(), state, gtk_icon_theme_get_default());
  };
  EXPECT_EQ(name(test::home()), "user-home");
  EXPECT_EQ(name(test::make_folder(test::home("Desktop"))), "user-desktop");
  // The same folder gets another icon while something is dragged over it.
  EXPECT_EQ(name(test::make_folder("plain"), KESTRO_FILE_ICON_STATE_DROP), "folder-drag-accept");
  EXPECT_EQ(name(test::write_file("computer", "#!/bin/sh\n", 0755)), "computer");

  test::write_image("custom.png", 48, 48, 0x0000ffff);
  const auto launcher =
      test::file(test::write_file("a.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=a\n"));
  ASSERT_TRUE(kestro_file_set_custom_icon(launcher.get(), test::path("custom.png"), nullptr));
  EXPECT_EQ(middle_of(icon(launcher)), kBlue);
}

TEST_F(IconFactory, AThumbnailIsMadeOnceFramedAndThenServedFromMemory) {
  const auto photo = image("photo.png");
  const auto thumbnail = final_icon(photo);
  // The frame adds 9 pixels each way: 160x100 becomes 169x109.
  EXPECT_EQ(size_of(thumbnail), "169x109");
  EXPECT_THAT(kestro_file_get_size_and_dimensions_string(photo.get()), testing::StartsWith("160x100 "));

  // With the stored thumbnails gone, getting the same pointer again shows that the image came from
  // memory.
  test::run({"rm", "-r", test::home(".thumbnails")});
  EXPECT_EQ(icon(photo), thumbnail);
  EXPECT_FALSE(test::exists(test::home(".thumbnails")));
  EXPECT_THAT(runs(), ElementsAre("photo.png"));

  // Half transparent, and therefore left without a frame.
  test::write_image("glass.png", 160, 100, 0xff000080);
  EXPECT_EQ(size_of(final_icon(test::file("glass.png"))), "160x100");
  EXPECT_EQ(size_of(final_icon(image("tiny.png", 40, 30))), "160x120");
}

TEST_F(IconFactory, AChangedFileLosesItsThumbnailAndDimensions) {
  const auto photo = image("photo.png");
  final_icon(photo);
  test::write_image("photo.png", 150, 110, 0x0000ffff);
  // A rewrite within the same second could keep the old time, so a clearly different one is set.
  test::set_modified("photo.png", 1000);
  kestro_file_reload(photo.get());
  EXPECT_FALSE(kestro_file_get_dimensions(photo.get()));
  EXPECT_EQ(middle_of(final_icon(photo)), kBlue);
}

TEST_F(IconFactory, AReplyAboutTheFileAsItWasIsDropped) {
  const auto photo = image("photo.png");
  // The worker now holds a job for the red version. Its reply arrives after the reload and has to
  // be discarded, or the final image would be red.
  hold_worker_with(photo);
  test::write_image("photo.png", 150, 110, 0x0000ffff);
  test::set_modified("photo.png", 1000);
  kestro_file_reload(photo.get());
  icon(photo);
  unlink("hold");
  EXPECT_EQ(middle_of(final_icon(photo)), kBlue);
}

TEST_F(IconFactory, AFailureIsNotRetriedUntilTheFileChanges) {
  const auto broken = test::file(test::write_file("broken.png", "junk"));
  const auto themed = final_icon(broken);
  // Takes away the record on disk, so that only what the file object remembers can prevent a
  // second run.
  test::run({"rm", "-r", test::home(".thumbnails")});  // and with it the failure marker
  // The signal alone, with the file untouched, must not count as a change.
  kestro_file_emit_changed(broken.get());
  EXPECT_EQ(final_icon(broken), themed);
  EXPECT_EQ(runs().size(), 1);

  test::write_image("broken.png", 160, 100);
  kestro_file_reload(broken.get());
  EXPECT_EQ(middle_of(final_icon(broken)), kRed);
}

TEST_F(IconFactory, OnlyAValidLargerThumbnailServesAsTheSource) {
  // The stored thumbnail is blue and the images are red, so the colour tells which one was used.
  const auto blue = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 512, 320));
  gdk_pixbuf_fill(blue.get(), 0x0000ffff);
  for (const char* name : {"valid.png", "outdated.png"}) {
    test::write_image(name, 150, 100);
    ASSERT_TRUE(kestro_vfs_thumb_factory_store_thumbnail_at(512, 512, blue.get(), test::vfs_info(name).get(),
                                                            nullptr, nullptr));
  }
  test::set_modified("outdated.png", 1000);

  const auto valid = test::file("valid.png");
  // Until the right size is ready, the large thumbnail is shown as it is: 512x320 plus 9 each way.
  EXPECT_EQ(size_of(icon(valid)), "521x329");
  const auto shrunk = final_icon(valid);
  EXPECT_EQ(size_of(shrunk), "169x109");
  EXPECT_EQ(middle_of(shrunk), kBlue);
  // The dimensions are those of the image itself, not the 512 of the thumbnail it was made from.
  EXPECT_EQ(kestro_file_get_dimensions(valid.get())->width, 150);
  EXPECT_EQ(middle_of(final_icon(test::file("outdated.png"))), kRed);
  EXPECT_THAT(runs(), ElementsAre("outdated.png"));
}

TEST_F(IconFactory, TheNewestRequestsAreServedAndTheRestDropped) {
  const auto first = image("first.png");
  hold_worker_with(first);
  const KestroFileList files{image("a.png"), image("b.png"), image("c.png"), image("d.png")};
  // With a limit of 4 the queue keeps the newest distinct requests: d, unheld, b and c. The file
  // being worked on takes no place, the repeated b moves forward, and a falls out. "unheld.png"
  // has no owner after the loop, so it is skipped, leaving d, b, c.
  for (const auto& file : {files[0], files[1], files[2], first, files[1], image("unheld.png"), files[3]})
    icon(file, 4);
  EXPECT_FALSE(is_loading(files[0]));
  unlink("hold");
  // Waits for c because it is the oldest request left and so the last one served.
  final_icon(files[2]);
  EXPECT_THAT(runs(), ElementsAre("first.png", "d.png", "b.png", "c.png"));
}

TEST_F(IconFactory, TheFactoryMayGoWhileItsWorkerIsBusy) {
  const auto photo = image("photo.png");
  hold_worker_with(photo);
  icon(image("waiting.png"));
  unlink("hold");
  // Dropped while the worker may still be busy with photo and another request is queued.
  factory.reset();
  test::settle();
  // The test's own reference is the one left, so neither the worker nor its reply has kept the
  // file.
  EXPECT_EQ(G_OBJECT(photo.get())->ref_count, 1);
}

}  // namespace
