// Colon fields: the texts of POI category definitions are cut at every ':'.
// Fields are numbered from 0; empty fields count ("a::b" has fields "a", ""
// and "b"); a text without ':' is one field; a field beyond the last is "".
#pragma once

#include <span>
#include <string_view>

#include "base/text_string.h"

namespace hodomex {

String ColonField(const String& text, int index);
// The same field as a view into `text`.
std::string_view ColonFieldView(std::string_view text, int index);

// The fields of `text` from the first on, as many as `fields` has room for,
// cut in one pass (a field beyond the last is "", as above).
void CutColonFields(std::string_view text, std::span<std::string_view> fields);

// The text from field `index` on ("" beyond the last field): the fields
// after it can be taken from there without cutting the ones before again.
std::string_view ColonFieldsFrom(std::string_view text, int index);

// The text after the first ':', or "" when there is none.
String AfterFirstColon(const String& text);
std::string_view AfterFirstColonView(std::string_view text);

}  // namespace hodomex
