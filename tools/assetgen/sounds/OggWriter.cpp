/*
 * Runs float samples through libvorbis and packs the packets into Ogg pages held in memory; a
 * separate helper puts bytes on disk. Encoding goes in a fixed order: settings, the three header
 * packets, the audio in chunks, an end mark, then teardown. After each chunk the finished blocks
 * are drained, so pages reach the output in stream order.
 */
#include "tools/assetgen/sounds/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace sounds {

namespace {

constexpr int kSerial = 0x46757761;  // fixed: the files must not differ between runs

// Copies at once, because a page only points into the stream's own storage, which later calls
// reuse.
void append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool encodeOgg(const Pcm& pcm, float quality, std::vector<unsigned char>& out, std::string& error) {
    out.clear();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0) {
        // The info struct needs clearing even when the setup was refused.
        vorbis_info_clear(&vi);
        error = "the encoder refuses " + std::to_string(pcm.channels) + " channels at " + std::to_string(pcm.rate) +
                " Hz, quality " + std::to_string(quality);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "fuwarika assetgen_sounds");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out now, so the first audio packet starts on a fresh page, as
    // Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    // Hands finished blocks to the stream and the stream's full pages to `out`.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // The null packet sends the block through the bitrate manager, which hands packets
            // back in the loop below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) append(out, page);
            }
        }
    };
    const size_t frames = pcm.frames();
    constexpr size_t kChunk = 1024;
    for (size_t done = 0; done < frames; done += kChunk) {
        // The last chunk may be short: 2500 frames go in as 1024, 1024 and 452.
        const size_t n = std::min(kChunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, int(n));
        // Splits the interleaved samples into one array per channel: in stereo, frame 2 of the
        // right side is sample 5. Values beyond full scale are clipped.
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < pcm.channels; ++c)
                buffer[c][i] = std::clamp(pcm.samples[(done + i) * size_t(pcm.channels) + size_t(c)], -1.0f, 1.0f);
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    // Writing zero samples marks the end, which lets the encoder release the blocks it was still
    // holding; the second drain collects them.
    vorbis_analysis_wrote(&vd, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    // Taken down in reverse order of setup, with the info last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // The error code is not read here: if the folder could not be made, opening the file fails and
    // reports it.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing before the check brings out errors that buffering would hide until the destructor,
    // which cannot report them.
    if (!f.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sounds
