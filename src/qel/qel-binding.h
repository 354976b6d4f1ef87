// Keeps a property of one object equal to a property of another. Main thread only.
//
// A binding references neither object and ends by itself with either of them; the returned pointer is
// only needed to end it sooner, and dangles once it has ended.
#pragma once

#include <glib-object.h>

struct QelBinding;
struct QelMutualBinding;

// `dst_value` arrives initialised to the target's type. False leaves the target alone and logs.
using QelBindingTransform = gboolean (*)(const GValue* src_value, GValue* dst_value, gpointer user_data);

gboolean qel_binding_transform_negate(const GValue* src_value, GValue* dst_value, gpointer user_data);

// Copies source to target now and after every change. A null transform is g_value_transform.
QelBinding* qel_binding_new(gpointer src_object, const char* src_property, gpointer dst_object,
                            const char* dst_property);
QelBinding* qel_binding_new_with_negation(gpointer src_object, const char* src_property, gpointer dst_object,
                                          const char* dst_property);
QelBinding* qel_binding_new_full(gpointer src_object, const char* src_property, gpointer dst_object,
                                 const char* dst_property, QelBindingTransform transform,
                                 GDestroyNotify destroy_notify = nullptr, gpointer user_data = nullptr);
void qel_binding_unbind(QelBinding* binding);

// Copies the first to the second now, and afterwards in whichever direction a change comes from.
QelMutualBinding* qel_mutual_binding_new(gpointer object1, const char* property1, gpointer object2,
                                         const char* property2);
QelMutualBinding* qel_mutual_binding_new_with_negation(gpointer object1, const char* property1,
                                                       gpointer object2, const char* property2);
QelMutualBinding* qel_mutual_binding_new_full(gpointer object1, const char* property1, gpointer object2,
                                              const char* property2, QelBindingTransform transform,
                                              QelBindingTransform reverse_transform,
                                              GDestroyNotify destroy_notify = nullptr,
                                              gpointer user_data = nullptr);
void qel_mutual_binding_unbind(QelMutualBinding* binding);
