// The journal piece as the server reads it (its form is the front ends' and the
// server's one, frontends/common/JournalPiece.h) and what the verdict adds to it:
// a save's digest and the first field in which two saves differ.
#pragma once

#include <string>

#include "JournalPiece.h"

namespace server {

using journal::ChainRandom;
using journal::chainRandomFromJson;
using journal::chainRandomJson;
using journal::defaultProfile;
using journal::figuresFromJson;
using journal::figuresJson;
using journal::JournalEvent;
using journal::kJournalRules;
using journal::parsePiece;
using journal::Piece;
using journal::PieceError;
using journal::pieceJson;
using journal::pieceText;
using journal::PieceLimits;
using journal::profileFromJson;
using journal::profileJson;
using journal::randomJson;
using journal::SaveFigures;
using journal::StoreValues;

// A save's digest: SHA-256 of its figures in one canonical form (the keys sorted).
std::string figuresDigest(const SaveFigures& save);
// The first field in which two saves differ ("values.MONEY", "sent", "random", ...), empty when equal.
std::string firstDifference(const SaveFigures& server, const SaveFigures& client);

}  // namespace server
