// The generator's state as the journal keeps it: read natively from glibc and in
// the browser from our copy of glibc's generator, the two must be the same words
// at every point of a run, and a restored state must go on exactly as the run did.
#include "game/app/RandomState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frontends/web/GlibcRandom.h"
#include "game/app/RandomSeed.h"

namespace {

std::vector<int> draws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(std::rand());
    return out;
}

RandomState stateOf(const web::GlibcRandom& g) {
    RandomState s;
    s.rear = g.rear();
    for (int i = 0; i < RandomState::kWords; ++i) s.r[size_t(i)] = g.word(i);
    return s;
}

TEST(RandomState, ReadingItChangesNoDrawAndRestoringItReplaysTheRest) {
    for (unsigned seed : {1u, 424242u, 4294967295u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const std::vector<int> straight = draws(200);
        std::srand(seed);
        draws(77);
        const RandomState at77 = captureRandomState();
        EXPECT_EQ(captureRandomState(), at77);  // reading twice reads the same
        const std::vector<int> after = draws(123);
        EXPECT_EQ(after, std::vector<int>(straight.begin() + 77, straight.end()));
        std::srand(seed + 1);  // elsewhere entirely
        restoreRandomState(at77);
        EXPECT_EQ(draws(123), after);
    }
}

TEST(RandomState, GlibcAndTheBrowsersGeneratorHoldTheSameWordsAtEveryPoint) {
    // Around the table's wrap (30, 31, 32 draws) and far along.
    for (unsigned seed : {0u, 7u, 1700000000u})
        for (int n : {0, 1, 30, 31, 32, 1000}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << n << " draws");
            std::srand(seed);
            web::GlibcRandom ours;
            ours.seed(seed);
            for (int i = 0; i < n; ++i) ASSERT_EQ(ours.next(), std::rand());
            ASSERT_EQ(captureRandomState(), stateOf(ours));
        }
}

TEST(RandomState, AStateOfTheJournalsFormGoesOnAsItsRuleSays) {
    // Any words, any rear: both generators take it and agree with the rule
    // r[rear] added into r[(rear + 3) % 31], that word shifted right by one.
    RandomState s;
    for (int i = 0; i < RandomState::kWords; ++i) s.r[size_t(i)] = 0x9E3779B9u * uint32_t(i + 1);
    for (int rear : {0, 12, 27, 30}) {
        SCOPED_TRACE(rear);
        s.rear = rear;
        RandomState rule = s;
        std::vector<int> expected;
        for (int i = 0; i < 40; ++i) {
            const size_t front = size_t((rule.rear + 3) % 31);
            rule.r[front] += rule.r[size_t(rule.rear)];
            expected.push_back(int(rule.r[front] >> 1));
            rule.rear = (rule.rear + 1) % 31;
        }
        restoreRandomState(s);
        EXPECT_EQ(draws(40), expected);
        EXPECT_EQ(captureRandomState(), rule);
        web::GlibcRandom ours;
        uint32_t words[31];
        for (int i = 0; i < 31; ++i) words[i] = s.r[size_t(i)];
        ours.setState(rear, words);
        for (int e : expected) ASSERT_EQ(ours.next(), e);
    }
}

TEST(RandomSeed, TheStartStateWinsOverAnySeedAndTheObserverHearsEachStart) {
    int heard = 0;
    setRandomStartObserver([&] { ++heard; });
    std::srand(99);
    draws(5);
    const RandomState state = captureRandomState();
    const std::vector<int> fromState = draws(10);
    std::srand(5);
    const std::vector<int> fromSeed = draws(10);

    setFixedRandomSeed(5u);
    setStartRandomState(state);
    startGameRandom();
    EXPECT_EQ(draws(10), fromState);
    setStartRandomState(std::nullopt);
    startGameRandom();
    EXPECT_EQ(draws(10), fromSeed);
    EXPECT_EQ(heard, 2);

    setFixedRandomSeed(std::nullopt);
    setRandomStartObserver(nullptr);
    startGameRandom();
    EXPECT_EQ(heard, 2);
}

}  // namespace
