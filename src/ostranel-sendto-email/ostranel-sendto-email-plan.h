// The decisions and names behind an e-mail with attachments.
#pragma once

#include "kestro-vfs/core/kestro-vfs-info.h"

enum class OstranelSendtoPacking { kDirect, kArchive, kAsk };

OstranelSendtoPacking ostranel_sendto_email_choose_packing(const KestroVfsInfoList& files);

// A plain file name that ends in ".zip".
std::string ostranel_sendto_email_archive_name(const KestroVfsInfoList& files);

// A "mailto:" URI without an address. No file name can end its field or add another.
std::string ostranel_sendto_email_uri(const std::vector<std::string>& attachment_file_names);
