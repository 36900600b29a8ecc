/*
 * Reads, writes and erases printing files by program path, mapping each path to the host first,
 * and cuts file bytes into lines for the preview and the PDF writer.
 */
#include "printing/pliki.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/file/whole_file.h"
#include "ui/drives.h"

namespace sklad {

namespace fs = std::filesystem;

fs::path program_path_on_host(std::string_view file) { return host_path(file); }

bool program_file_exists(std::string_view file) {
    std::error_code ec;
    fs::path p = program_path_on_host(file);
    // An empty host path or a failing check counts as absent.
    return !p.empty() && fs::exists(p, ec);
}

std::optional<std::string> MEMOREAD(std::string_view file) {
    fs::path p = program_path_on_host(file);
    std::error_code ec;
    // Folders, missing files, files that cannot be opened and read errors all give nullopt. The
    // read is binary, so CR LF ends reach split_lines unchanged.
    if (p.empty() || !fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool MEMOWRIT(std::string_view file, std::string_view bytes) {
    fs::path p = program_path_on_host(file);
    if (p.empty()) return false;
    std::error_code ec;
    // Errors making the folder are ignored; only replace_file's exception makes the result false.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // Replaced whole, never written through a link planted under the file's name.
    try {
        platform::file::replace_file(p, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool FERASE(std::string_view file) {
    fs::path p = program_path_on_host(file);
    std::error_code ec;
    fs::remove(p, ec);
    // A file that was never there also counts as erased.
    return !fs::exists(p, ec) && !ec;
}

std::vector<TextLine> split_lines(std::string_view bytes) {
    std::vector<TextLine> out;
    std::size_t start = 0;
    // CR LF is one line end, while LF CR is two and gives an empty line. For example "a\r\nb\nc"
    // gives {0,1,3}, {3,1,5} and {5,1,6}, and a final line end adds no empty line after it.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        std::size_t next = i + 1;
        if (bytes[i] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
        out.push_back({start, i - start, next});
        start = next;
        i = next - 1;
    }
    if (start < bytes.size()) out.push_back({start, bytes.size() - start, bytes.size()});
    return out;
}

}  // namespace sklad
