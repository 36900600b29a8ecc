/*
 * Checks XML texts against the FA(3) schema using libxml2. The constructor parses FA3.xsd once
 * from a folder and keeps it for the object's life. `errors` parses each text and validates it
 * against that schema. Every libxml2 message from schema loading and from validation is gathered
 * by `collect` into a vector of lines. A mutex lets only one validation run on an object at a
 * time.
 */
#include "exchange/fa3_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace sklad::exchange {

namespace {

// Formats into 1024 bytes, so a longer message is cut short. Trailing newlines and spaces are
// dropped and empty messages skipped. It serves as both the error and the warning callback, so
// warnings become lines as well.
void collect(void* ctx, const char* fmt, ...) {
    auto* out = static_cast<std::vector<std::string>*>(ctx);
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::string s = buf;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    if (!s.empty()) out->push_back(s);
}

}  // namespace

struct Fa3Schema::Impl {
    xmlSchemaPtr schema = nullptr;
    std::mutex mutex;  // a validation context serves one document at a time
};

std::filesystem::path Fa3Schema::default_folder() {
    // A non-empty environment variable wins over the folder built into the program.
    if (const char* v = std::getenv("SKLAD_KSEF_SCHEMAS"); v && *v) return v;
    return SKLAD_KSEF_SCHEMAS;
}

Fa3Schema::Fa3Schema(const std::filesystem::path& folder) : impl_(std::make_unique<Impl>()) {
    std::string path = (folder / "FA3.xsd").string();
    std::vector<std::string> errs;
    xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(path.c_str());
    if (!ctx) throw std::runtime_error("cannot read the FA(3) schema " + path);
    xmlSchemaSetParserErrors(ctx, collect, collect, &errs);
    impl_->schema = xmlSchemaParse(ctx);
    xmlSchemaFreeParserCtxt(ctx);
    // Only the first collected message goes into the exception.
    if (!impl_->schema) throw std::runtime_error("the FA(3) schema " + path + " does not load: " + (errs.empty() ? "" : errs.front()));
}

Fa3Schema::~Fa3Schema() {
    if (impl_->schema) xmlSchemaFree(impl_->schema);
}

std::vector<std::string> Fa3Schema::errors(std::string_view xml) const {
    std::vector<std::string> errs;
    // The lock makes calls on one object run one after another, though the method is const.
    std::lock_guard lock(impl_->mutex);
    // No network, no DTD loading, no entity expansion: the document may come from outside.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "invoice.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // On a parse failure only libxml2's last error is reported, its trailing newlines removed, and
    // validation is skipped.
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        errs.push_back(std::string("not well-formed XML") + (e && e->message ? ": " + std::string(e->message) : ""));
        while (!errs.back().empty() && errs.back().back() == '\n') errs.back().pop_back();
        return errs;
    }
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(impl_->schema);
    xmlSchemaSetValidErrors(v, collect, collect, &errs);
    int rc = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    xmlFreeDoc(doc);
    // A failure that produced no message still gives one line, so an empty result always means
    // valid.
    if (rc != 0 && errs.empty()) errs.push_back("not valid by the FA(3) schema");
    return errs;
}

}  // namespace sklad::exchange
