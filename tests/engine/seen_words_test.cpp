// The distinct words of a text against a std::set of the same words: first occurrences, repeats,
// words that are prefixes of others, the empty word, texts one after another, and a vocabulary
// large enough to grow the table many times and be given back at the next text.
#include "engine/seen_words.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace qx {
namespace {

// Words of one to four letters from a three-letter alphabet: many repeats and many prefixes.
std::string RandomWord(std::mt19937& random) {
  std::string word(std::uniform_int_distribution<size_t>(0, 4)(random), 'a');
  for (char& c : word)
    c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 2)(random));
  return word;
}

TEST(SeenWordsTest, TellsFirstOccurrencesFromRepeatsAsASetDoes) {
  std::mt19937 random(7);
  SeenWords seen;
  for (int text = 0; text < 50; ++text) {
    std::set<std::string> model;
    for (int i = 0; i < 300; ++i) {
      const std::string word = RandomWord(random);
      EXPECT_EQ(seen.Insert(word), model.insert(word).second) << "text " << text << ": " << word;
    }
    EXPECT_EQ(seen.Count() + (model.count("") != 0 ? 1 : 0), model.size());
    seen.Clear();
    EXPECT_EQ(seen.Count(), 0u);
  }
}

TEST(SeenWordsTest, ALargeVocabularyGrowsTheTableAndIsForgottenAtTheNextText) {
  SeenWords seen;
  constexpr int kWords = 400000;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kWords; ++i) ASSERT_TRUE(seen.Insert("w" + std::to_string(i))) << i;
    for (int i = 0; i < kWords; i += 997) EXPECT_FALSE(seen.Insert("w" + std::to_string(i)));
    EXPECT_EQ(seen.Count(), static_cast<size_t>(kWords));
    seen.Clear();
    EXPECT_TRUE(seen.Insert("w1"));  // a new text: nothing of the last one is seen
    EXPECT_TRUE(seen.Insert("w12345"));
    seen.Clear();
  }
}

}  // namespace
}  // namespace qx
