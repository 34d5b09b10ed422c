// A deterministic synthetic corpus for the word index benchmarks.
//
// The vocabulary is `vocabulary` distinct lower-case words of 3 to 10 letters; word ranks follow a
// Zipf distribution (exponent 1). A document is `words_per_document` distinct words drawn by rank,
// joined by spaces. Everything comes from one seed through splitmix64, so every run and every
// machine sees the same corpus; a document depends only on its number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace qx::bench {

class SyntheticCorpus {
 public:
  SyntheticCorpus(uint32_t vocabulary, uint32_t words_per_document, uint64_t seed = 20061)
      : words_per_document_(words_per_document), seed_(seed) {
    uint64_t state = seed;
    std::unordered_set<std::string> seen;
    while (words_.size() < vocabulary) {
      std::string word(3 + Next(state) % 8, ' ');
      for (char& c : word) c = static_cast<char>('a' + Next(state) % 26);
      if (seen.insert(word).second) words_.push_back(std::move(word));
    }
    cumulative_.reserve(vocabulary);
    double total = 0;
    for (uint32_t rank = 1; rank <= vocabulary; ++rank) cumulative_.push_back(total += 1.0 / rank);
  }

  const std::string& Word(uint32_t rank) const { return words_[rank]; }
  uint32_t VocabularySize() const { return static_cast<uint32_t>(words_.size()); }

  // The ranks of document `number`'s words, in drawing order.
  std::vector<uint32_t> DocumentRanks(uint32_t number) const {
    uint64_t state = seed_ ^ (0x9E3779B97F4A7C15ull * (number + 1));
    std::unordered_set<uint32_t> taken;
    std::vector<uint32_t> ranks;
    while (ranks.size() < words_per_document_ && ranks.size() < words_.size()) {
      const double point = Uniform(state) * cumulative_.back();
      const auto rank = static_cast<uint32_t>(
          std::upper_bound(cumulative_.begin(), cumulative_.end(), point) - cumulative_.begin());
      const uint32_t clamped = std::min(rank, VocabularySize() - 1);
      if (taken.insert(clamped).second) ranks.push_back(clamped);
    }
    return ranks;
  }

  std::string DocumentText(uint32_t number) const {
    std::string text;
    for (uint32_t rank : DocumentRanks(number)) {
      text += words_[rank];
      text += ' ';
    }
    return text;
  }

 private:
  static uint64_t Next(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static double Uniform(uint64_t& state) { return static_cast<double>(Next(state) >> 11) * 0x1.0p-53; }

  uint32_t words_per_document_;
  uint64_t seed_;
  std::vector<std::string> words_;
  std::vector<double> cumulative_;
};

}  // namespace qx::bench
