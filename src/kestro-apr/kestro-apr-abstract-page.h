// A property page that follows one file.
//
// Property: "file". Signal: "file-changed" (file), when a file is set and whenever it changes.
#pragma once

#include "glue/connection.h"
#include "glue/type.h"
#include "kestrox/kestrox.h"

#define KESTRO_APR_TYPE_ABSTRACT_PAGE (kestro_apr_abstract_page_get_type())
GLUE_DECLARE_TYPE(KestroAprAbstractPage, kestro_apr_abstract_page, KESTRO_APR, ABSTRACT_PAGE)

struct KestroAprAbstractPage {
  KestroxPropertyPage parent;
  struct State {
    glue::Ref<KestroxFileInfo> file;
    glue::Connection file_changed;
  } state;
};

struct KestroAprAbstractPageClass {
  KestroxPropertyPageClass parent;
  void (*file_changed)(KestroAprAbstractPage* page, KestroxFileInfo* file);
};

KestroxFileInfo* kestro_apr_abstract_page_get_file(KestroAprAbstractPage* page);
void kestro_apr_abstract_page_set_file(KestroAprAbstractPage* page, KestroxFileInfo* file);

// Empty without a file, or when it is not local.
std::string kestro_apr_abstract_page_get_local_name(KestroAprAbstractPage* page);

// For subclasses: the page's table, and a row of it whose caption shows only while its widget does.
GtkWidget* kestro_apr_abstract_page_add_table(KestroAprAbstractPage* page);
GtkWidget* kestro_apr_abstract_page_add_row(GtkWidget* table, guint row, const char* caption,
                                            GtkWidget* widget);
