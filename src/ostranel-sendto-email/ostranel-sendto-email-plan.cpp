#include "ostranel-sendto-email/ostranel-sendto-email-plan.h"

#include <algorithm>

#include "glue/text.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"

namespace {

constexpr gint64 kLargestSentUnasked = 204800;

constexpr const char* kArchiveTypes[] = {
    "application/x-ar",
    "application/x-arj",
    "application/x-bzip",
    "application/x-bzip-compressed-tar",
    "application/x-compress",
    "application/x-compressed-tar",
    "application/x-deb",
    "application/x-gtar",
    "application/x-gzip",
    "application/x-lha",
    "application/x-lhz",
    "application/x-rar",
    "application/x-rar-compressed",
    "application/x-tar",
    "application/x-zip",
    "application/x-zip-compressed",
    "application/zip",
    "multipart/x-zip",
    "application/x-rpm",
    "application/x-jar",
    "application/x-java-archive",
    "application/x-lzop",
    "application/x-zoo",
    "application/x-cd-image",
};

bool is_folder(const glue::Ref<KestroVfsInfo>& file) {
  return file->type == KESTRO_VFS_FILE_TYPE_DIRECTORY;
}

// Through the database, because several of the names are aliases by now.
bool is_archive(const glue::Ref<KestroVfsInfo>& file) {
  const auto database = kestro_vfs_mime_database_get_default();
  return std::ranges::any_of(kArchiveTypes, [&](const char* type) {
    return kestro_vfs_mime_database_get_info(database.get(), type) == file->mime_info;
  });
}

}  // namespace

OstranelSendtoPacking ostranel_sendto_email_choose_packing(const KestroVfsInfoList& files) {
  if (std::ranges::any_of(files, is_folder)) return OstranelSendtoPacking::kArchive;
  const bool small = files.size() == 1 && files.front()->size <= kLargestSentUnasked;
  return small || std::ranges::all_of(files, is_archive) ? OstranelSendtoPacking::kDirect
                                                         : OstranelSendtoPacking::kAsk;
}

std::string ostranel_sendto_email_archive_name(const KestroVfsInfoList& files) {
  const KestroVfsPath* folder = kestro_vfs_path_get_parent(files.front()->path.get());
  std::string name = files.front()->display_name;
  if (files.size() > 1 && !kestro_vfs_path_is_root(folder))
    name = kestro_vfs_path_get_name(folder);
  else if (const size_t dot = name.rfind('.'); files.size() == 1 && dot != std::string::npos && dot > 0)
    name.erase(dot);
  return name + ".zip";
}

std::string ostranel_sendto_email_uri(const std::vector<std::string>& attachment_file_names) {
  std::vector<std::string> fields;
  fields.reserve(attachment_file_names.size());
  for (const std::string& name : attachment_file_names)
    fields.push_back("attach=file://" + glue::take_string(g_uri_escape_string(name.c_str(), "/", FALSE)));
  return "mailto:?" + glue::join(fields, "&");
}
