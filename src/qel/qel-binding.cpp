#include "qel/qel-binding.h"

#include <string>

#include "glue/connection.h"

namespace {

void qel_bind_properties_transfer(GObject* src_object, GParamSpec* src_pspec, GObject* dst_object,
                                  GParamSpec* dst_pspec, QelBindingTransform transform, gpointer user_data) {
  glue::Value source(src_pspec->value_type);
  glue::Value target(dst_pspec->value_type);
  g_object_get_property(src_object, src_pspec->name, source.get());
  const bool result = transform ? transform(source.get(), target.get(), user_data)
                                : g_value_transform(source.get(), target.get());
  g_return_if_fail(result);
  g_param_value_validate(dst_pspec, target.get());
  g_object_set_property(dst_object, dst_pspec->name, target.get());
}

// One side of a binding.
struct End {
  End(gpointer instance, const char* property, QelBindingTransform outgoing)
      : object(G_OBJECT(instance)),
        pspec(g_object_class_find_property(G_OBJECT_GET_CLASS(instance), property)),
        transform(outgoing) {
    if (!pspec) g_critical("%s has no property \"%s\" to bind", G_OBJECT_TYPE_NAME(instance), property);
  }

  GObject* object;
  GParamSpec* pspec;
  QelBindingTransform transform;  // applied on the way to the other side
  glue::Connection changed;
};

}  // namespace

// A one-way binding is a mutual one that does not listen to its second end.
struct QelBinding {
  // A copy can end the binding, when setting the target destroys one of the objects. So the copy holds
  // the record as well, and the destroy notify waits for it.
  struct Record {
    ~Record() {
      if (destroy_notify) destroy_notify(user_data);
    }

    void copy(const End& from, const End& to) const {
      const auto no_echo = to.changed.block();
      qel_bind_properties_transfer(from.object, from.pspec, to.object, to.pspec, from.transform, user_data);
    }

    End first;
    End second;
    GDestroyNotify destroy_notify;
    gpointer user_data;
  };

  QelBinding(Record* new_record, bool mutual) : record(new_record) {
    record->copy(record->first, record->second);
    listen(record->first, record->second);
    if (mutual) listen(record->second, record->first);
    g_object_weak_ref(record->first.object, object_gone, this);
    if (record->second.object != record->first.object)
      g_object_weak_ref(record->second.object, object_gone, this);
  }

  virtual ~QelBinding() = default;

  void listen(End& from, End& to) {
    from.changed = glue::connect(from.object, (std::string("notify::") + from.pspec->name).c_str(),
                                 [this, &from, &to] { std::shared_ptr(record)->copy(from, to); });
  }

  // `gone` is the object whose weak references are being run, or null.
  void end(GObject* gone) {
    End& first = record->first;
    End& second = record->second;
    first.changed.reset();
    second.changed.reset();
    if (first.object != gone) g_object_weak_unref(first.object, object_gone, this);
    if (second.object != gone && second.object != first.object)
      g_object_weak_unref(second.object, object_gone, this);
    delete this;
  }

  static void object_gone(gpointer data, GObject* object) { static_cast<QelBinding*>(data)->end(object); }

  std::shared_ptr<Record> record;
};

struct QelMutualBinding : QelBinding {
  using QelBinding::QelBinding;
};

gboolean qel_binding_transform_negate(const GValue* src_value, GValue* dst_value, gpointer) {
  if (!g_value_transform(src_value, dst_value)) return FALSE;
  g_value_set_boolean(dst_value, !g_value_get_boolean(dst_value));
  return TRUE;
}

QelBinding* qel_binding_new(gpointer src_object, const char* src_property, gpointer dst_object,
                            const char* dst_property) {
  return qel_binding_new_full(src_object, src_property, dst_object, dst_property, nullptr);
}

QelBinding* qel_binding_new_with_negation(gpointer src_object, const char* src_property, gpointer dst_object,
                                          const char* dst_property) {
  return qel_binding_new_full(src_object, src_property, dst_object, dst_property,
                              qel_binding_transform_negate);
}

QelBinding* qel_binding_new_full(gpointer src_object, const char* src_property, gpointer dst_object,
                                 const char* dst_property, QelBindingTransform transform,
                                 GDestroyNotify destroy_notify, gpointer user_data) {
  g_return_val_if_fail(G_IS_OBJECT(src_object), nullptr);
  g_return_val_if_fail(G_IS_OBJECT(dst_object), nullptr);
  End source(src_object, src_property, transform);
  End target(dst_object, dst_property, nullptr);
  if (!source.pspec || !target.pspec) return nullptr;
  return new QelBinding(
      new QelBinding::Record{std::move(source), std::move(target), destroy_notify, user_data}, false);
}

void qel_binding_unbind(QelBinding* binding) {
  g_return_if_fail(binding != NULL);
  binding->end(nullptr);
}

QelMutualBinding* qel_mutual_binding_new(gpointer object1, const char* property1, gpointer object2,
                                         const char* property2) {
  return qel_mutual_binding_new_full(object1, property1, object2, property2, nullptr, nullptr);
}

QelMutualBinding* qel_mutual_binding_new_with_negation(gpointer object1, const char* property1,
                                                       gpointer object2, const char* property2) {
  return qel_mutual_binding_new_full(object1, property1, object2, property2, qel_binding_transform_negate,
                                     qel_binding_transform_negate);
}

QelMutualBinding* qel_mutual_binding_new_full(gpointer object1, const char* property1, gpointer object2,
                                              const char* property2, QelBindingTransform transform,
                                              QelBindingTransform reverse_transform,
                                              GDestroyNotify destroy_notify, gpointer user_data) {
  g_return_val_if_fail(G_IS_OBJECT(object1), nullptr);
  g_return_val_if_fail(G_IS_OBJECT(object2), nullptr);
  End first(object1, property1, transform);
  End second(object2, property2, reverse_transform);
  if (!first.pspec || !second.pspec) return nullptr;
  return new QelMutualBinding(
      new QelBinding::Record{std::move(first), std::move(second), destroy_notify, user_data}, true);
}

void qel_mutual_binding_unbind(QelMutualBinding* binding) {
  qel_binding_unbind(binding);
}
