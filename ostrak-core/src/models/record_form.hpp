// How a record is read from JSON, in object form or in array form, given a table of its
// fields. Used by the document's three record types.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "models/json_reader.hpp"

namespace ostrak::json {

template <class Record>
struct Field {
  std::string_view key;
  // An array that ends before this member fails. Members that may be null (std::optional)
  // must be given in array form, even as null; the others may be left off the end and keep
  // their defaults.
  bool required_in_array_form;
  Result<void> (*read)(Reader&, Record&);
};

namespace detail {

template <class MemberPointer>
struct MemberOf;
template <class Record, class Value>
struct MemberOf<Value Record::*> {
  using record = Record;
  using value = Value;
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <auto Member, auto read_value>
Result<void> read_member(Reader& reader, typename MemberOf<decltype(Member)>::record& record) {
  auto value = std::invoke(read_value, reader);
  if (!value) return kReadFailed;
  record.*Member = std::move(*value);
  return {};
}

}  // namespace detail

// The field for `Member`, whose value `read_value(reader)` reads.
template <auto Member, auto read_value>
constexpr auto field(std::string_view key) {
  using Traits = detail::MemberOf<decltype(Member)>;
  return Field<typename Traits::record>{key, detail::kIsOptional<typename Traits::value>,
                                        &detail::read_member<Member, read_value>};
}

// null gives none; any other value is read by `read_value`.
template <auto read_value>
auto read_optional(Reader& reader) -> Result<
    std::optional<typename std::invoke_result_t<decltype(read_value), Reader&>::value_type>> {
  auto is_null = reader.take_null();
  if (!is_null) return kReadFailed;
  if (*is_null) return std::nullopt;
  auto value = std::invoke(read_value, reader);
  if (!value) return kReadFailed;
  return std::move(*value);
}

// The index of the field that `key` names exactly, or N when the record has no such field.
template <class Record, std::size_t N>
std::size_t field_index(const std::array<Field<Record>, N>& fields, std::string_view key) {
  const auto found = std::ranges::find(fields, key, &Field<Record>::key);
  return static_cast<std::size_t>(found - fields.begin());
}

namespace detail {

template <class Record, std::size_t N>
Result<void> read_object_form(Reader& reader, const std::array<Field<Record>, N>& fields,
                              Record& record) {
  std::bitset<N> seen;
  std::string key;
  for (bool first = true;; first = false) {
    const auto more = reader.next_member(first, key);
    if (!more) return kReadFailed;
    if (!*more) return {};
    const std::size_t index = field_index(fields, key);
    if (index == N) {
      if (!reader.skip_value()) return kReadFailed;
      continue;
    }
    if (seen.test(index)) return kReadFailed;  // whatever the first value was
    seen.set(index);
    if (!fields[index].read(reader, record)) return kReadFailed;
  }
}

template <class Record, std::size_t N>
Result<void> read_array_form(Reader& reader, const std::array<Field<Record>, N>& fields,
                             Record& record) {
  for (std::size_t index = 0;; ++index) {
    const auto more = reader.next_element(index == 0);
    if (!more) return kReadFailed;
    if (!*more) {
      const bool required_missing =
          std::any_of(fields.begin() + index, fields.end(),
                      [](const auto& f) { return f.required_in_array_form; });
      if (required_missing) return kReadFailed;
      return {};
    }
    if (index == N) return kReadFailed;
    if (!fields[index].read(reader, record)) return kReadFailed;
  }
}

}  // namespace detail

// A record in either form; members that do not appear keep the record's defaults.
template <class Record, std::size_t N>
Result<Record> read_record(Reader& reader, const std::array<Field<Record>, N>& fields) {
  const auto container = reader.begin_container();
  if (!container) return kReadFailed;
  Record record{};
  const auto read = *container == Container::Object
                        ? detail::read_object_form(reader, fields, record)
                        : detail::read_array_form(reader, fields, record);
  if (!read) return kReadFailed;
  return record;
}

}  // namespace ostrak::json
