#include "gui/shell/asset_scheme.hpp"

#include "gui/shell/page_files.hpp"
#include "gui/shell/settings.hpp"

namespace veltrane::gui::shell {
namespace {

std::string origin_prefix() {
  return std::string(kAppSettings.scheme) + "://localhost/";
}

void answer(WebKitURISchemeRequest* request, int status, GBytes* body, const char* content_type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  // The page's scripts see the type in the response's headers too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void answer_text(WebKitURISchemeRequest* request, int status, std::string_view text) {
  GBytes* body = g_bytes_new(text.data(), text.size());
  answer(request, status, body, "text/plain; charset=utf-8");
  g_bytes_unref(body);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_page_uri(uri)) return answer_text(request, 404, "Not Found");
  gchar* path = g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr);
  const auto file = path ? find_page_file(path) : std::unexpected(PageFileError::NotFound);
  g_free(path);
  if (!file) {
    return file.error() == PageFileError::NotFound
               ? answer_text(request, 404, "Not Found")
               : answer_text(request, 500, "The embedded file is damaged");
  }
  auto* bytes = new std::vector<std::uint8_t>(std::move(file->bytes));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(),
      [](gpointer owner) { delete static_cast<std::vector<std::uint8_t>*>(owner); }, bytes);
  const std::string content_type(file->content_type);
  answer(request, 200, body, content_type.c_str());
  g_bytes_unref(body);
}

}  // namespace

std::string page_uri(std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  return origin_prefix() + std::string(path);
}

bool is_page_uri(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(origin_prefix());
}

void register_page_scheme(WebKitWebContext* context) {
  const std::string scheme(kAppSettings.scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
}

}  // namespace veltrane::gui::shell
