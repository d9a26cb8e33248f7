#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "models/document_records.hpp"
#include "ostrak/document_reader.hpp"

namespace ostrak {
namespace {

// Reads through both entries and insists that they agree (the inputs here are valid UTF-8,
// so the UTF-8 check of the byte entry cannot tell them apart).
std::expected<OstrakDoc, JsonFailure> read_both(std::string_view json) {
  auto from_bytes = read_document_from_bytes(as_bytes(json));
  const auto from_text = read_document_from_text(json);
  EXPECT_EQ(from_bytes.has_value(), from_text.has_value()) << json;
  if (from_bytes && from_text) {
    EXPECT_EQ(*from_bytes, *from_text) << json;
  }
  return from_bytes;
}

OstrakDoc full_document() {
  OstrakDoc doc;
  doc.version = "3.1.0";
  doc.file_name = "f.txt";
  doc.cipher_algo = "AES-GCM_AAD_256";
  doc.pbkdf = PbkdfConfig{"PBKDF2", 1000000, std::nullopt, std::nullopt};
  doc.salt = "c2FsdA==";
  doc.key_nonce = "bm9uY2U=";
  doc.key_tag = "dGFn";
  doc.content = "Y29udGVudA==";
  doc.encryption_mode = "PASSWORD";
  doc.dwix = DwixConfig{std::nullopt, "someone"};
  doc.streaming_mode = false;
  doc.chunk_size = 1024;
  doc.chunk_tags = std::vector<std::string>{"dA==", "dQ=="};
  return doc;
}

TEST(DocumentReader, ReadsEveryMemberInObjectAndArrayForm) {
  const std::string_view forms[] = {
      R"({"version":"3.1.0","fileName":"f.txt","cipherAlgo":"AES-GCM_AAD_256",
          "pbkdf":{"algorithm":"PBKDF2","rounds":1000000},"salt":"c2FsdA==",
          "keyNonce":"bm9uY2U=","keyTag":"dGFn","content":"Y29udGVudA==",
          "encryptionMode":"PASSWORD","dwix":{"recipient":"someone"},"streamingMode":false,
          "chunkSize":1024,"chunkTags":["dA==","dQ=="]})",
      // Any member order; nested records in the other form.
      R"({"chunkTags":["dA==","dQ=="],"chunkSize":1024,"streamingMode":false,
          "dwix":[null,"someone"],"encryptionMode":"PASSWORD","content":"Y29udGVudA==",
          "keyTag":"dGFn","keyNonce":"bm9uY2U=","salt":"c2FsdA==",
          "pbkdf":["PBKDF2",1000000,null,null],"cipherAlgo":"AES-GCM_AAD_256",
          "fileName":"f.txt","version":"3.1.0"})",
      R"(["3.1.0","f.txt","AES-GCM_AAD_256",{"algorithm":"PBKDF2","rounds":1000000},
          "c2FsdA==","bm9uY2U=","dGFn","Y29udGVudA==","PASSWORD",{"recipient":"someone"},
          false,1024,["dA==","dQ=="]])",
  };
  for (const auto json : forms) {
    const auto doc = read_both(json);
    ASSERT_TRUE(doc) << json;
    EXPECT_EQ(*doc, full_document()) << json;
  }
}

TEST(DocumentReader, AcceptedDocuments) {
  struct Case {
    std::string_view json;
    std::function<void(OstrakDoc&)> expect;  // applied to a default document
  };
  const auto none = [](OstrakDoc&) {};
  const Case cases[] = {
      {"{}", none},
      {" \t\r\n{ } \n\t\r ", none},
      {R"({"Version":"2"})", none},
      {R"({"version ":"2"," version":"3"})", none},
      {R"({"\u0076ersion":"7"})", [](OstrakDoc& d) { d.version = "7"; }},
      {R"({"x":1,"x":[true],"x":{"x":"\ud800"}})", none},
      {R"({"salt":null,"pbkdf":null,"dwix":null,"streamingMode":null,"chunkSize":null,
           "chunkTags":null})",
       none},
      {R"({"salt":""})", [](OstrakDoc& d) { d.salt = ""; }},
      {R"({"chunkSize":2147483647})", [](OstrakDoc& d) { d.chunk_size = 2147483647; }},
      {R"({"chunkSize":-2147483648})", [](OstrakDoc& d) { d.chunk_size = INT32_MIN; }},
      {R"({"chunkSize":0})", [](OstrakDoc& d) { d.chunk_size = 0; }},
      {R"({"chunkSize":-7})", [](OstrakDoc& d) { d.chunk_size = -7; }},
      {R"({"streamingMode":true})", [](OstrakDoc& d) { d.streaming_mode = true; }},
      {R"({"chunkTags":[]})", [](OstrakDoc& d) { d.chunk_tags.emplace(); }},
      {R"({"dwix":{}})", [](OstrakDoc& d) { d.dwix.emplace(); }},
      {R"({"dwix":["me"]})",
       [](OstrakDoc& d) {
         d.dwix = DwixConfig{"me", ""};
       }},
      {R"({"dwix":{"me":null,"recipient":"r"}})",
       [](OstrakDoc& d) {
         d.dwix = DwixConfig{std::nullopt, "r"};
       }},
      {R"({"pbkdf":{"rounds":4294967295,"extra":[{"a":[{},[]]},-1.5e-3],"algorithm":"x"}})",
       [](OstrakDoc& d) {
         d.pbkdf = PbkdfConfig{"x", 4294967295u, std::nullopt, std::nullopt};
       }},
      {R"({"pbkdf":["ARGON2id",3,65536,4]})",
       [](OstrakDoc& d) {
         d.pbkdf = PbkdfConfig{"ARGON2id", 3, 65536u, 4u};
       }},
      {R"({"pbkdf":{}})", [](OstrakDoc& d) { d.pbkdf.emplace(); }},
      {R"({"fileName":"\ud83d\ude00\u00e9\"\\\/\b\f\n\r\t\u0000\u001F"})",
       [](OstrakDoc& d) {
         d.file_name = std::string("\xF0\x9F\x98\x80\xC3\xA9\"\\/\b\f\n\r\t") + '\0' + "\x1F";
       }},
      {"{\"fileName\":\"a\x7F\"}", [](OstrakDoc& d) { d.file_name = "a\x7F"; }},
      {R"(["","","",null,null,"","","","",null,null,null,null])", none},
  };
  for (const auto& [json, expect] : cases) {
    OstrakDoc expected;
    expect(expected);
    const auto doc = read_both(json);
    ASSERT_TRUE(doc) << json;
    EXPECT_EQ(*doc, expected) << json;
  }
}

TEST(DocumentReader, RefusedDocuments) {
  const std::string_view cases[] = {
      // Not a record, or more than one value.
      "",
      "  ",
      "null",
      "\"{}\"",
      "1",
      "true",
      "\xEF\xBB\xBF{}",
      "{} x",
      "{}{}",
      "{},",
      "{}\f",
      "{",
      "[",
      R"({"version":"1")",
      // Repeated keys, whatever the first value.
      R"({"version":"1","version":"1"})",
      R"({"pbkdf":null,"pbkdf":{}})",
      R"({"pbkdf":{"rounds":1,"rounds":2}})",
      R"({"chunkTags":null,"\u0063hunkTags":null})",
      // Null or a wrong type where a value is required.
      R"({"version":null})",
      R"({"content":null})",
      R"({"version":1})",
      R"({"pbkdf":{"rounds":null}})",
      R"({"dwix":{"recipient":null}})",
      R"({"pbkdf":"PBKDF2"})",
      R"({"salt":5})",
      R"({"streamingMode":"true"})",
      R"({"streamingMode":1})",
      R"({"chunkTags":[null]})",
      R"({"chunkTags":{}})",
      R"({"chunkTags":["a",1]})",
      R"({"chunkTags":"a"})",
      R"({"pbkdf":nul})",
      R"({"pbkdf":nulls})",
      // Integers out of range or not written as plain integers.
      R"({"chunkSize":2147483648})",
      R"({"chunkSize":-2147483649})",
      R"({"chunkSize":1.0})",
      R"({"chunkSize":-0})",
      R"({"chunkSize":"5"})",
      R"({"chunkSize":1e2})",
      R"({"chunkSize":01})",
      R"({"chunkSize":99999999999999999999})",
      R"({"pbkdf":{"rounds":4294967296}})",
      R"({"pbkdf":{"rounds":-1}})",
      R"({"pbkdf":{"rounds":1e6}})",
      R"({"pbkdf":{"rounds":5.0}})",
      R"({"pbkdf":{"rounds":-0}})",
      R"({"pbkdf":{"memoryCost":5E0}})",
      // Array form with the wrong number of elements.
      "[]",
      R"(["3.1.0"])",
      R"(["","","",null,null,"","","","",null,null,null])",
      R"(["","","",null,null,"","","","",null,null,null,null,null])",
      R"({"pbkdf":["PBKDF2",1,null]})",
      R"({"dwix":[]})",
      R"({"dwix":["a","b","c"]})",
      // Strings.
      R"({"version":"\ud800"})",
      R"({"version":"\udc00"})",
      R"({"version":"\ud800\u0041"})",
      R"({"version":"\ud800\n"})",
      R"({"version":"\x41"})",
      R"({"version":"\u12"})",
      R"({"version":"\u12G4"})",
      R"({"version":"\U0041"})",
      "{\"version\":\"a\tb\"}",
      "{\"x\":\"a\nb\"}",
      R"({"version":"abc)",
      R"({"version":"abc\)",
      R"({'version':'1'})",
      // Syntax of skipped values, which is checked as strictly.
      R"({"x":1,})",
      R"({,"x":1})",
      R"({"x" 1})",
      R"({"x":1 "y":2})",
      R"({x:1})",
      R"({"x":NaN})",
      R"({"x":Infinity})",
      R"({"x":-})",
      R"({"x":1.})",
      R"({"x":.5})",
      R"({"x":1e})",
      R"({"x":1e+})",
      R"({"x":+1})",
      R"({"x":0x10})",
      R"({"x":1 /*c*/})",
      R"({"x":[1,]})",
      R"({"x":[,1]})",
      R"({"x":[1 2]})",
      R"({"x":{"a"}})",
      R"({"x":{"a":}})",
      R"({"x":tru})",
      R"({"x":True})",
      R"({"x":"\q"})",
      R"({"x":[})",
      R"({"x":{"a":1]})",
      R"({"x":[1}])",
      R"({"x":})",
  };
  for (const auto json : cases) EXPECT_FALSE(read_both(json)) << json;
}

TEST(DocumentReader, ByteEntryChecksUtf8OnlyWhereStringsAreKept) {
  struct Case {
    std::string_view json;
    bool loads;
  };
  const Case cases[] = {
      {"{\"fileName\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\"}", true},
      {"{\"fileName\":\"\xFF\"}", false},
      {"{\"fileName\":\"\xC0\xAF\"}", false},          // overlong
      {"{\"fileName\":\"\xED\xA0\x80\"}", false},      // an encoded surrogate
      {"{\"fileName\":\"\xF4\x90\x80\x80\"}", false},  // above U+10FFFF
      {"{\"fileName\":\"\xE2\x82\"}", false},          // cut short by the quote
      {"{\"chunkTags\":[\"\x80\"]}", false},
      {"{\"dwix\":{\"recipient\":\"\xFE\"}}", false},
      {"{\"versi\xFF\":\"1\"}", false},  // a key is always decoded
      {"{\"x\":\"\xFF\"}", true},        // skipped values are not examined
      {"{\"x\":{\"\xFF\":[\"\xC0\"]}}", true},
      {"{\"pbkdf\":{\"x\":\"\xFF\",\"algorithm\":\"A\"}}", true},
  };
  for (const auto& [json, loads] : cases) {
    EXPECT_EQ(read_document_from_bytes(as_bytes(json)).has_value(), loads) << json;
  }
}

TEST(DocumentReader, SkipsDeeplyNestedValuesWithoutRecursion) {
  constexpr std::size_t kDepth = 200'000;
  const std::string closed = "{\"x\":" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
  EXPECT_TRUE(read_both(closed));
  const std::string unclosed = "{\"x\":" + std::string(kDepth, '[') + "}";
  EXPECT_FALSE(read_both(unclosed));
}

}  // namespace
}  // namespace ostrak
