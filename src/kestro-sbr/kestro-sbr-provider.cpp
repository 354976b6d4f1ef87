/*
 * Makes the renamers available to the host through a GObject that implements the
 * KestroxRenamerProvider interface. The exported entry points register the types and name the
 * provider type; get_renamers on the interface then creates the renamers. The provider keeps no
 * state of its own.
 */
#include "kestro-sbr/kestro-sbr-provider.h"

#include "glue/glue.h"
#include "kestro-sbr/kestro-sbr-case-renamer.h"
#include "kestro-sbr/kestro-sbr-date-renamer.h"
#include "kestro-sbr/kestro-sbr-insert-renamer.h"
#include "kestro-sbr/kestro-sbr-number-renamer.h"
#include "kestro-sbr/kestro-sbr-remove-renamer.h"
#include "kestro-sbr/kestro-sbr-replace-renamer.h"

struct KestroSbrProvider {
  GObject parent;
};
// Declared ahead because the type definition below refers to it.
static void renamer_provider_init(KestroxRenamerProviderIface* iface);
GLUE_DEFINE_TYPE(KestroSbrProvider, kestro_sbr_provider, G_TYPE_OBJECT,
                 {KESTROX_TYPE_RENAMER_PROVIDER, renamer_provider_init})

namespace {

GList* get_renamers(KestroxRenamerProvider* /*provider*/) {
  GList* renamers = nullptr;
  // A braced list is evaluated from left to right, and appending keeps that order, so the date
  // renamer comes first.
  for (GtkWidget* renamer :
       {kestro_sbr_date_renamer_new(), kestro_sbr_case_renamer_new(), kestro_sbr_insert_renamer_new(),
        kestro_sbr_number_renamer_new(), kestro_sbr_remove_renamer_new(), kestro_sbr_replace_renamer_new()})
    renamers = g_list_append(renamers, renamer);
  return renamers;
}

void initialize(KestroxProviderPlugin* /*plugin*/) {
  // Registers the types up front, so that they can be looked up by name before an instance exists.
  for (const GType type :
       {KESTRO_SBR_TYPE_CASE_RENAMER_MODE, KESTRO_SBR_TYPE_INSERT_MODE, KESTRO_SBR_TYPE_NUMBER_MODE,
        KESTRO_SBR_TYPE_OFFSET_MODE, KESTRO_SBR_TYPE_TEXT_MODE, KESTRO_SBR_TYPE_DATE_MODE,
        KESTRO_SBR_TYPE_CASE_RENAMER, KESTRO_SBR_TYPE_INSERT_RENAMER, KESTRO_SBR_TYPE_NUMBER_RENAMER,
        KESTRO_SBR_TYPE_PROVIDER, KESTRO_SBR_TYPE_REMOVE_RENAMER, KESTRO_SBR_TYPE_REPLACE_RENAMER,
        KESTRO_SBR_TYPE_DATE_RENAMER})
    g_type_ensure(type);
}

void list_types(const GType** types, gint* n_types) {
  // Static, because the caller receives a pointer to it that has to outlive this call.
  static const GType provider = KESTRO_SBR_TYPE_PROVIDER;
  *types = &provider;
  *n_types = 1;
}

}  // namespace

static void renamer_provider_init(KestroxRenamerProviderIface* iface) {
  iface->get_renamers = get_renamers;
}

static void kestro_sbr_provider_class_init(KestroSbrProviderClass* /*klass*/) {}

static void kestro_sbr_provider_init(KestroSbrProvider* /*self*/) {}

// A const object is normally private to its source file in C++; the extern declaration in the
// header makes this one visible outside.
const KestroxExtension kestro_sbr_extension{initialize, [] {}, list_types};
