/*
 * Builds in-memory archive trees and packed archives for the archive tests. makeTree splits each
 * fixture path at backslashes into folders, reusing a folder of the same name at each level, and
 * puts the file under the deepest one. pack runs buildArchive with options from testOptions.
 * sampleData gives repeatable bytes to pack.
 */
#include "archive_fixture.h"

#include "platform/sys/text.h"

#include <gtest/gtest.h>

namespace {

// The next "\\" at or after `from`, walking code page 932 characters whole.
std::size_t separatorAfter(const std::string& path, std::size_t from) {
    for (std::size_t i = from; i < path.size(); ++i) {
        // A lead byte skips its trail byte, so a trail byte equal to "\" is not taken as a
        // separator.
        if (isCp932LeadByte(static_cast<unsigned char>(path[i]))) {
            ++i;
            continue;
        }
        if (path[i] == '\\') return i;
    }
    return std::string::npos;
}

PackEntry* folderFor(PackEntry* root, const std::string& path, std::size_t* nameStart) {
    PackEntry* at = root;
    std::size_t start = 0;
    // Each part before a separator becomes a folder. For a\b\c.bin, the folders are a and then b
    // inside a, and nameStart ends at 4.
    for (std::size_t sep; (sep = separatorAfter(path, start)) != std::string::npos; start = sep + 1) {
        const std::string name = path.substr(start, sep - start);
        PackEntry* next = nullptr;
        for (PackEntry& c : at->children)
            if (c.isFolder && c.name == name) next = &c;
        if (!next) {
            PackEntry folder;
            folder.name = name;
            folder.isFolder = true;
            at->children.push_back(folder);
            // The pointer is used only until the next push into this same list. Each makeTree
            // entry walks again from the root.
            next = &at->children.back();
        }
        at = next;
    }
    *nameStart = start;
    return at;
}

}  // namespace

PackEntry makeTree(std::initializer_list<FixtureFile> files) {
    PackEntry root;
    root.isFolder = true;
    for (const FixtureFile& f : files) {
        std::size_t nameStart = 0;
        PackEntry* folder = folderFor(&root, f.path, &nameStart);
        // A path that ends in a separator creates only its folders, with no file.
        if (nameStart == f.path.size()) continue;
        PackEntry file;
        file.name = f.path.substr(nameStart);
        file.data = f.data;
        file.form = f.form;
        folder->children.push_back(file);
    }
    return root;
}

PackOptions testOptions() {
    PackOptions o;
    o.keyText = testArchiveKey;
    o.huffmanEncoder = huffmanEncode;
    return o;
}

std::vector<std::uint8_t> pack(const PackEntry& root, const PackOptions& options) {
    std::vector<std::uint8_t> out;
    std::string error;
    // A failed build is recorded as a test failure, but the bytes are still returned to the
    // caller.
    EXPECT_EQ(buildArchive(root, options, &out, &error), 0) << error;
    return out;
}

std::string asString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string sampleData(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Runs and repeats with some noise, like pictures and sounds.
        const unsigned r = (x >> 16) & 0xFF;
        // A draw below 40 keeps that noise byte. Otherwise, the first 40 bytes of each 64 take a
        // letter from A to G that changes every 64 bytes, and the rest copy the byte 17 places
        // back, or byte 0 before index 17.
        s[i] = static_cast<char>(r < 40 ? r : (i % 64 < 40 ? 'A' + (i / 64) % 7 : s[i >= 17 ? i - 17 : 0]));
    }
    return s;
}
