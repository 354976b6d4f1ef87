#include "kestrox/kestrox-file-info.h"

#include "glue/glue.h"

GLUE_DEFINE_INTERFACE(KestroxFileInfo, kestrox_file_info, G_TYPE_OBJECT)

namespace {

guint changed_signal;
guint renamed_signal;

KestroxFileInfoIface* slots(KestroxFileInfo* file_info) {
  return glue::interface_of<KestroxFileInfoIface>(file_info, KESTROX_TYPE_FILE_INFO);
}

}  // namespace

static void kestrox_file_info_default_init(KestroxFileInfoIface* iface) {
  const auto add_signal = [iface](const char* name, guint class_offset) {
    return g_signal_new(name, G_TYPE_FROM_INTERFACE(iface), G_SIGNAL_RUN_FIRST, class_offset, nullptr,
                        nullptr, nullptr, G_TYPE_NONE, 0);
  };
  changed_signal = add_signal("changed", offsetof(KestroxFileInfoIface, changed));
  renamed_signal = add_signal("renamed", offsetof(KestroxFileInfoIface, renamed));
}

gchar* kestrox_file_info_get_name(KestroxFileInfo* file_info) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), nullptr);
  return slots(file_info)->get_name(file_info);
}

gchar* kestrox_file_info_get_uri(KestroxFileInfo* file_info) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), nullptr);
  return slots(file_info)->get_uri(file_info);
}

gchar* kestrox_file_info_get_parent_uri(KestroxFileInfo* file_info) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), nullptr);
  return slots(file_info)->get_parent_uri(file_info);
}

gchar* kestrox_file_info_get_uri_scheme(KestroxFileInfo* file_info) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), nullptr);
  return slots(file_info)->get_uri_scheme(file_info);
}

gchar* kestrox_file_info_get_mime_type(KestroxFileInfo* file_info) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), nullptr);
  return slots(file_info)->get_mime_type(file_info);
}

gboolean kestrox_file_info_is_directory(KestroxFileInfo* file_info) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), FALSE);
  return slots(file_info)->is_directory(file_info);
}

KestroVfsInfo* kestrox_file_info_get_vfs_info(KestroxFileInfo* file_info) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), nullptr);
  return slots(file_info)->get_vfs_info(file_info);
}

gboolean kestrox_file_info_has_mime_type(KestroxFileInfo* file_info, const gchar* mime_type) {
  g_return_val_if_fail(KESTROX_IS_FILE_INFO(file_info), FALSE);
  g_return_val_if_fail(mime_type != NULL, FALSE);
  return slots(file_info)->has_mime_type(file_info, mime_type);
}

void kestrox_file_info_changed(KestroxFileInfo* file_info) {
  g_return_if_fail(KESTROX_IS_FILE_INFO(file_info));
  g_signal_emit(file_info, changed_signal, 0);
}

void kestrox_file_info_renamed(KestroxFileInfo* file_info) {
  g_return_if_fail(KESTROX_IS_FILE_INFO(file_info));
  g_signal_emit(file_info, renamed_signal, 0);
}

GType kestrox_file_info_list_get_type() {
  static const GType type = g_boxed_type_register_static(
      g_intern_static_string("KestroxFileInfoList"),
      [](gpointer list) -> gpointer { return kestrox_file_info_list_copy(static_cast<GList*>(list)); },
      [](gpointer list) { kestrox_file_info_list_free(static_cast<GList*>(list)); });
  return type;
}

GList* kestrox_file_info_list_copy(GList* file_infos) {
  return g_list_copy_deep(
      file_infos, [](gconstpointer file, gpointer) { return (g_object_ref)(const_cast<gpointer>(file)); },
      nullptr);
}

void kestrox_file_info_list_free(GList* file_infos) {
  g_list_free_full(file_infos, g_object_unref);
}
