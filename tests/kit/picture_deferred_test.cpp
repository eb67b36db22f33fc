// PNG pictures checked whole at load and decoded on first use: damaged
// files still give -1 at load; cutting and size queries need no pixels; the
// first draw or read decodes, on any thread, once; data that pass the checks
// but do not decode leave the picture blank with an error line.
#include "kit_fixture.h"

#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/window.h"

#include <zlib.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Chunk {
    std::string type;
    std::string data;
};

std::uint32_t be32(const std::string& s, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

std::string put32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::vector<Chunk> chunksOf(const std::string& png) {
    std::vector<Chunk> out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = be32(png, at);
        out.push_back({png.substr(at + 4, 4), png.substr(at + 8, n)});
        at += 12 + n;
    }
    return out;
}

// A PNG file of the chunks, each with its right CRC.
std::string pngOf(const std::vector<Chunk>& chunks) {
    std::string out = "\x89PNG\r\n\x1a\n";
    for (const Chunk& c : chunks) {
        const std::string body = c.type + c.data;
        const auto* bytes = reinterpret_cast<const Bytef*>(body.data());
        out += put32(static_cast<std::uint32_t>(c.data.size())) + body +
               put32(static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(body.size()))));
    }
    return out;
}

class DeferredPictureTest : public KitTest {
protected:
    // A w x h picture whose every pixel differs, written as "p.png".
    std::vector<std::uint32_t> writePicture(int w, int h) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
        px[0] = 0x40102030u;  // one translucent pixel keeps the alpha channel
        EXPECT_EQ(writePngFile("p.png", px.data(), w, h, w, true), 0);
        good = dir.read("p.png");
        return px;
    }
    TempDir dir;
    std::string good;
};

TEST_F(DeferredPictureTest, DamagedFilesAreRefusedAtLoad) {
    writePicture(6, 4);
    const std::vector<Chunk> chunks = chunksOf(good);
    ASSERT_GE(chunks.size(), 3u);
    ASSERT_EQ(chunks.front().type, "IHDR");
    ASSERT_EQ(chunks.back().type, "IEND");
    std::size_t idat = 0;
    while (chunks[idat].type != "IDAT") ++idat;

    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const std::size_t idatAt = good.find("IDAT") - 4;  // the first IDAT's length field
    std::string flippedData = good;
    flippedData[idatAt + 8 + 3] ^= 0x01;  // a byte of its data, CRC left as it was
    std::string flippedCrc = good;
    flippedCrc[8 + 8 + 13] ^= 0x80;  // IHDR's CRC
    std::vector<Chunk> noEnd(chunks.begin(), chunks.end() - 1);
    std::vector<Chunk> noData = chunks;
    noData.erase(noData.begin() + static_cast<std::ptrdiff_t>(idat));
    std::vector<Chunk> textFirst = chunks;
    textFirst.insert(textFirst.begin(), Chunk{"tEXt", std::string("Title\0x", 7)});
    std::vector<Chunk> textAfterHeader = chunks;
    textAfterHeader.insert(textAfterHeader.begin() + 1, Chunk{"tEXt", std::string("Title\0x", 7)});
    std::string longChunk = good;
    longChunk[idatAt + 2] = static_cast<char>(0x7F);  // the IDAT length reaches past the file
    const std::vector<Case> cases = {
        {"idat byte changed", flippedData, false},
        {"header crc wrong", flippedCrc, false},
        {"no IEND", pngOf(noEnd), false},
        {"no IDAT", pngOf(noData), false},
        {"text before IHDR", pngOf(textFirst), false},
        {"chunk past the end", longChunk, false},
        {"cut in IEND", good.substr(0, good.size() - 2), false},
        {"rebuilt as it was", pngOf(chunks), true},
        {"text after IHDR", pngOf(textAfterHeader), true},
        {"bytes after IEND", good + "trailing", true},
    };
    for (const Case& c : cases) {
        dir.write("case.png", c.bytes);
        const int image = LoadImageFile("case.png", 0);
        EXPECT_EQ(image > 0, c.loads) << c.name;
        if (image > 0) {
            EXPECT_EQ(pixelsOf(image, 6, 4), pixelsOf(LoadImageFile("p.png", 0), 6, 4)) << c.name;
        }
    }
}

TEST_F(DeferredPictureTest, CutsAndSizesBeforeTheFirstDrawThenExactPixels) {
    const auto px = writePicture(7, 5);
    const int picture = LoadImageFile("p.png", 0);
    ASSERT_GT(picture, 0);
    // Cut from the picture before anything has read its pixels, the way the
    // sprite tables are cut at start.
    const int part = DeriveImage(2, 1, 3, 2, picture);
    const int edge = DeriveImage(5, 3, 4, 4, picture);  // reaches past the picture
    ASSERT_GT(part, 0);
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(picture, &w, &h), 0);
    EXPECT_EQ(w * 100 + h, 705);
    ASSERT_EQ(GetImageSize(edge, &w, &h), 0);
    EXPECT_EQ(w * 100 + h, 404);

    // The part is drawn first: it decodes the buffer the picture shares.
    fillScreen(0x000000u);
    ASSERT_EQ(DrawImage(10, 10, part, 0), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(10 + x, 10 + y), px[(1 + y) * 7 + 2 + x] & 0xFFFFFFu) << x << y;
    EXPECT_EQ(pixelsOf(picture, 7, 5), px);
    const auto edgePixels = pixelsOf(edge, 4, 4);
    EXPECT_EQ(edgePixels[0], px[3 * 7 + 5]);
    EXPECT_EQ(edgePixels[2], 0u);  // outside the picture

    // A picture deleted before it was ever drawn leaves nothing behind.
    const int unused = LoadImageFile("p.png", 0);
    ASSERT_GT(unused, 0);
    EXPECT_EQ(DeleteImage(unused), 0);
    EXPECT_EQ(DrawImage(0, 0, unused, 1), -1);
}

TEST_F(DeferredPictureTest, DataThatDoNotDecodeLeaveTheSizeAndDrawNothing) {
    writePicture(6, 4);
    std::vector<Chunk> chunks = chunksOf(good);
    for (Chunk& c : chunks)
        if (c.type == "IDAT") c.data.replace(0, 2, "\xFF\xFF");  // no zlib stream, CRC made right
    dir.write("bad.png", pngOf(chunks));
    const int bad = LoadImageFile("bad.png", 0);
    ASSERT_GT(bad, 0);
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(bad, &w, &h), 0);
    EXPECT_EQ(w * 100 + h, 604);

    fillScreen(0x123456u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DrawImage(0, 0, bad, 1), 0);
    DrawImage(0, 0, bad, 1);  // a second draw does not try again
    EXPECT_EQ(pixel(0, 0), 0x123456u);  // the screen's draws are made when it is read
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.png"), std::string::npos) << err;
    EXPECT_EQ(err.find("bad.png"), err.rfind("bad.png")) << err;
    EXPECT_EQ(pixel(5, 3), 0x123456u);
    EXPECT_EQ(pixelsOf(bad, 6, 4), std::vector<std::uint32_t>(24, 0u));

    // The user's own pictures are decoded at load: the same file there fails,
    // so the game can fall back on its own picture.
    dir.write("user/bad.png", pngOf(chunks));
    EXPECT_EQ(LoadImageFile("user/bad.png", 0), -1);
    dir.write("user/good.png", good);
    const int user = LoadImageFile("user/good.png", 0);
    ASSERT_GT(user, 0);
    EXPECT_EQ(pixelsOf(user, 6, 4), pixelsOf(LoadImageFile("p.png", 0), 6, 4));
}

TEST_F(DeferredPictureTest, BlankImagesAreBlankWhateverUsesThemFirst) {
    struct Case {
        const char* name;
        int alpha;
        int firstUse;  // 0 read, 1 drawn from, 2 drawn on, 3 screen copied in
    };
    for (const Case c : {Case{"opaque, read", 0, 0}, Case{"opaque, drawn from", 0, 1}, Case{"opaque, drawn on", 0, 2},
                         Case{"alpha, read", 1, 0}, Case{"alpha, drawn from", 1, 1}, Case{"alpha, drawn on", 1, 2},
                         Case{"opaque, screen copied in", 0, 3}}) {
        fillScreen(0x00FF00u);
        const int image = CreateRenderTargetImage(8, 4, c.alpha);
        ASSERT_GT(image, 0) << c.name;
        const std::uint32_t blank = c.alpha ? 0u : 0xFF000000u;
        std::vector<std::uint32_t> want(32, blank);
        switch (c.firstUse) {
            case 1:
                DrawImage(0, 0, image, 1);
                EXPECT_EQ(pixel(0, 0), c.alpha ? 0x00FF00u : 0u) << c.name;
                EXPECT_EQ(pixel(8, 0), 0x00FF00u) << c.name;
                break;
            case 2:
                ASSERT_EQ(SetDrawTarget(image), 0);
                DrawRect(2, 1, 4, 2, 0xFF0000u, 1);
                SetDrawTarget(drawTargetBackBuffer);
                want[1 * 8 + 2] = want[1 * 8 + 3] = 0xFFFF0000u;
                break;
            case 3:
                ASSERT_EQ(CopyScreenToImage(0, 0, 4, 4, image), 0);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x) want[y * 8 + x] = 0xFF00FF00u;
                break;
        }
        EXPECT_EQ(pixelsOf(image, 8, 4), want) << c.name;
        DeleteImage(image);
    }
    // One never used is only deleted.
    EXPECT_EQ(DeleteImage(CreateBlankImage(1920, 1024)), 0);
}

TEST_F(DeferredPictureTest, FirstUseFromSeveralThreadsDecodesOnce) {
    const auto px = writePicture(64, 48);
    for (int round = 0; round < 4; ++round) {
        const int picture = LoadImageFile("p.png", 0);
        ASSERT_GT(picture, 0);
        int parts[4];
        for (int i = 0; i < 4; ++i) parts[i] = DeriveImage(16 * i, 0, 16, 48, picture);
        std::vector<std::uint32_t> got[4];
        std::vector<std::thread> readers;
        for (int i = 0; i < 4; ++i) readers.emplace_back([&, i] { got[i] = pixelsOf(parts[i], 16, 48); });
        for (std::thread& t : readers) t.join();
        for (int i = 0; i < 4; ++i)
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(got[i][y * 16 + x], px[y * 64 + 16 * i + x]) << round << " " << i;
        for (int part : parts) DeleteImage(part);
        DeleteImage(picture);
    }
}

// Pictures decoded ahead on threads of their own read the same as pictures
// decoded on first use, whether they are read, deleted or left to the kit's
// end while their thread runs.
TEST_F(DeferredPictureTest, PrefetchedPicturesReadTheSameAndOutliveNothing) {
    const auto px = writePicture(64, 48);
    enum class Then { read, deleteAtOnce, leaveToEnd };
    for (Then then : {Then::read, Then::deleteAtOnce, Then::leaveToEnd}) {
        const int picture = LoadImageFile("p.png", 0);
        ASSERT_GT(picture, 0);
        const int part = DeriveImage(16, 8, 16, 16, picture);
        const int blank = CreateBlankImage(8, 8, 0);
        // The part shares the picture's pixels; bad handles are passed over.
        const int handles[] = {picture, part, -1, 12345, blank};
        EXPECT_EQ(PrefetchImagePixels(handles, 5), 2);
        if (then == Then::read) {
            EXPECT_EQ(pixelsOf(picture, 64, 48), px);
            const auto cut = pixelsOf(part, 16, 16);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) ASSERT_EQ(cut[y * 16 + x], px[(y + 8) * 64 + 16 + x]);
            EXPECT_EQ(pixelsOf(blank, 8, 8), std::vector<std::uint32_t>(64, 0xFF000000u));
            EXPECT_EQ(PrefetchImagePixels(handles, 5), 0) << "nothing left to decode";
        } else if (then == Then::deleteAtOnce) {
            for (int h : {part, picture, blank}) DeleteImage(h);
        } else {
            ASSERT_EQ(EndKit(), 0);  // joins the threads before it releases anything
            ASSERT_EQ(DxLib_Init(), 0);
        }
    }
}

}  // namespace
