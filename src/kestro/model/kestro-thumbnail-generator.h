// Makes thumbnails and reads image dimensions on a worker thread, newest request first. Results reach their
// files in an idle, and all files of one idle are announced in one "files-changed" of the relay. A result is
// dropped when its file was renamed or reloaded meanwhile.
//
// A new request replaces a waiting one for the same file. A `limit` above 0 then drops all but that many of
// the newest requests.
#pragma once

#include "kestro/model/kestro-file.h"

struct KestroVfsThumbFactory;

#define KESTRO_TYPE_THUMBNAIL_GENERATOR (kestro_thumbnail_generator_get_type())
GLUE_DECLARE_TYPE(KestroThumbnailGenerator, kestro_thumbnail_generator, KESTRO, THUMBNAIL_GENERATOR)

// Without a factory it can only read dimensions. Dropping the generator waits for the request in work.
[[nodiscard]] glue::Ref<KestroThumbnailGenerator> kestro_thumbnail_generator_new(
    KestroVfsThumbFactory* factory);

// Completes the file's record and reads its dimensions.
void kestro_thumbnail_generator_enqueue_meta(KestroThumbnailGenerator* generator, KestroFile* file,
                                             int limit);

// Also makes the thumbnail of the factory's size class. When `larger`, which may be null, has a valid
// thumbnail of the file, that is scaled down instead.
void kestro_thumbnail_generator_enqueue_thumbnail(KestroThumbnailGenerator* generator, KestroFile* file,
                                                  size_t size_class, KestroVfsThumbFactory* larger,
                                                  int limit);
