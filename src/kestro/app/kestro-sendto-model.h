// The applications of the "Send To" menu: the mail helper and the desktop entries in "Kestro/sendto" of the
// data folders. They are read when first asked for, and again after one of those folders has changed.
#pragma once

#include "glue/type.h"
#include "kestro-vfs/mime/kestro-vfs-mime-application.h"
#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_SENDTO_MODEL (kestro_sendto_model_get_type())
GLUE_DECLARE_TYPE(KestroSendtoModel, kestro_sendto_model, KESTRO, SENDTO_MODEL)

[[nodiscard]] glue::Ref<KestroSendtoModel> kestro_sendto_model_get_default();

// The applications that accept all of the files, in order of desktop id. None for no files.
KestroVfsMimeApplicationList kestro_sendto_model_get_matching(KestroSendtoModel* model,
                                                              const KestroFileList& files);
