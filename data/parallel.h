// Splitting a long loop over records into a few pieces run at once (opening a table of a million records).
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// The most pieces a loop is split into.
constexpr std::size_t kMaxPieces = 8;
// Loops over this many records and more are split: the pass over a table's records at open
// and the building of its orders (a table of 100,000 goods in five pieces).
constexpr std::size_t kPieceAtLeast = 25000;

// How many pieces a loop over n records is split into: one per `atLeast` records, at most one
// per processor and kMaxPieces. Piece i covers [i * step, (i + 1) * step) with step = ceil(n / pieces).
inline std::size_t piecesFor(std::size_t n, std::size_t atLeast = kPieceAtLeast) {
    return std::min<std::size_t>({kMaxPieces, std::max(1u, std::thread::hardware_concurrency()), n / atLeast + 1});
}

// Runs f(begin, end, piece) over [0, n) in piecesFor(n, atLeast) pieces on their own threads;
// short loops run inline as one piece. Returns the number of pieces. `f` must only write what
// its own range owns.
template <class F>
std::size_t parallelPieces(std::size_t n, F f, std::size_t atLeast = kPieceAtLeast) {
    const std::size_t pieces = piecesFor(n, atLeast);
    if (pieces <= 1) {
        f(std::size_t(0), n, std::size_t(0));
        return 1;
    }
    const std::size_t step = (n + pieces - 1) / pieces;
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < pieces; ++i)
        threads.emplace_back([&f, i, step, n] { f(std::min(n, i * step), std::min(n, (i + 1) * step), i); });
    f(0, std::min(n, step), 0);
    for (auto& t : threads) t.join();
    return pieces;
}
