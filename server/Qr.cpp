/*
 * Has libqrencode pick the smallest version that fits (the 0) and copies its square grid into one
 * string per row.
 */
#include "Qr.h"

#include <qrencode.h>

namespace server {

std::vector<std::string> qrRows(const std::string& text) {
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code) return {};
    std::vector<std::string> rows;
    for (int y = 0; y < code->width; ++y) {
        std::string row;
        // Only the lowest bit of a module's byte is its colour; the library keeps other flags in
        // the rest.
        for (int x = 0; x < code->width; ++x) row += (code->data[y * code->width + x] & 1) ? '1' : '0';
        rows.push_back(std::move(row));
    }
    QRcode_free(code);
    return rows;
}

}  // namespace server
