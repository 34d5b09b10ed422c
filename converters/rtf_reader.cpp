#include "converters/rtf_reader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "convkit/code_page_decoder.h"
#include "platform/codepage.h"

namespace qx {
namespace {

constexpr int32_t kAnsiCodePage = 1252;  // \ansi, and the document's code page until it says
constexpr int32_t kMaxParameterDigits = 10;
constexpr size_t kMaxControlWordLength = 32;
constexpr size_t kMaxFonts = 4096;   // font table entries kept; real documents have dozens
constexpr size_t kMaxDecoders = 16;  // code page decoders kept at once

enum class Action : uint8_t {
  LineEnd,           // \par and the like
  Tab,               // \tab, \cell
  Character,         // a fixed Unicode character
  Unicode,           // \uN
  UnicodeSkip,       // \ucN
  DocumentCodePage,  // \ansicpgN
  CharacterSet,      // \ansi, \mac, \pc, \pca: a fixed document code page
  Font,              // \fN
  DefaultFont,       // \deffN
  FontCharset,       // \fcharsetN
  FontCodePage,      // \cpgN
  Plain,             // \plain: back to the default font
  Binary,            // \binN
  FontTable,         // \fonttbl
  SkipDestination,   // a destination without document text
};

struct ControlWord {
  std::string_view name;
  Action action;
  char32_t value = 0;  // the character, or the code page of a character set
};

// Sorted by name for the binary search.
constexpr ControlWord kControlWords[] = {
    {"aftncn", Action::SkipDestination},
    {"aftnsep", Action::SkipDestination},
    {"aftnsepc", Action::SkipDestination},
    {"annotation", Action::SkipDestination},
    {"ansi", Action::CharacterSet, 1252},
    {"ansicpg", Action::DocumentCodePage},
    {"atnauthor", Action::SkipDestination},
    {"atndate", Action::SkipDestination},
    {"atnicn", Action::SkipDestination},
    {"atnid", Action::SkipDestination},
    {"atnparent", Action::SkipDestination},
    {"atnref", Action::SkipDestination},
    {"atntime", Action::SkipDestination},
    {"atrfend", Action::SkipDestination},
    {"atrfstart", Action::SkipDestination},
    {"author", Action::SkipDestination},
    {"background", Action::SkipDestination},
    {"bin", Action::Binary},
    {"bkmkend", Action::SkipDestination},
    {"bkmkstart", Action::SkipDestination},
    {"blipuid", Action::SkipDestination},
    {"bullet", Action::Character, 0x2022},
    {"buptim", Action::SkipDestination},
    {"category", Action::SkipDestination},
    {"cell", Action::Tab},
    {"colorschememapping", Action::SkipDestination},
    {"colortbl", Action::SkipDestination},
    {"comment", Action::SkipDestination},
    {"company", Action::SkipDestination},
    {"cpg", Action::FontCodePage},
    {"creatim", Action::SkipDestination},
    {"datafield", Action::SkipDestination},
    {"datastore", Action::SkipDestination},
    {"defchp", Action::SkipDestination},
    {"deff", Action::DefaultFont},
    {"defpap", Action::SkipDestination},
    {"do", Action::SkipDestination},
    {"doccomm", Action::SkipDestination},
    {"docvar", Action::SkipDestination},
    {"dptxbxtext", Action::SkipDestination},
    {"emdash", Action::Character, 0x2014},
    {"emspace", Action::Character, ' '},
    {"endash", Action::Character, 0x2013},
    {"enspace", Action::Character, ' '},
    {"f", Action::Font},
    {"falt", Action::SkipDestination},
    {"fcharset", Action::FontCharset},
    {"ffdeftext", Action::SkipDestination},
    {"ffentrymcr", Action::SkipDestination},
    {"ffexitmcr", Action::SkipDestination},
    {"ffformat", Action::SkipDestination},
    {"ffhelptext", Action::SkipDestination},
    {"ffl", Action::SkipDestination},
    {"ffname", Action::SkipDestination},
    {"ffstattext", Action::SkipDestination},
    {"file", Action::SkipDestination},
    {"filetbl", Action::SkipDestination},
    {"fldinst", Action::SkipDestination},
    {"fontemb", Action::SkipDestination},
    {"fontfile", Action::SkipDestination},
    {"fonttbl", Action::FontTable},
    {"footer", Action::SkipDestination},
    {"footerf", Action::SkipDestination},
    {"footerl", Action::SkipDestination},
    {"footerr", Action::SkipDestination},
    {"footnote", Action::SkipDestination},
    {"formfield", Action::SkipDestination},
    {"ftncn", Action::SkipDestination},
    {"ftnsep", Action::SkipDestination},
    {"ftnsepc", Action::SkipDestination},
    {"generator", Action::SkipDestination},
    {"header", Action::SkipDestination},
    {"headerf", Action::SkipDestination},
    {"headerl", Action::SkipDestination},
    {"headerr", Action::SkipDestination},
    {"info", Action::SkipDestination},
    {"keywords", Action::SkipDestination},
    {"latentstyles", Action::SkipDestination},
    {"ldblquote", Action::Character, 0x201C},
    {"line", Action::LineEnd},
    {"listoverridetable", Action::SkipDestination},
    {"listtable", Action::SkipDestination},
    {"listtext", Action::SkipDestination},
    {"lquote", Action::Character, 0x2018},
    {"mac", Action::CharacterSet, 10000},
    {"manager", Action::SkipDestination},
    {"nestcell", Action::Tab},
    {"nesttableprops", Action::SkipDestination},
    {"nonesttables", Action::SkipDestination},
    {"nonshppict", Action::SkipDestination},
    {"objdata", Action::SkipDestination},
    {"object", Action::SkipDestination},
    {"operator", Action::SkipDestination},
    {"page", Action::LineEnd},
    {"par", Action::LineEnd},
    {"pc", Action::CharacterSet, 437},
    {"pca", Action::CharacterSet, 850},
    {"pgdsctbl", Action::SkipDestination},
    {"pict", Action::SkipDestination},
    {"plain", Action::Plain},
    {"pn", Action::SkipDestination},
    {"pntext", Action::SkipDestination},
    {"pntxta", Action::SkipDestination},
    {"pntxtb", Action::SkipDestination},
    {"printim", Action::SkipDestination},
    {"private", Action::SkipDestination},
    {"qmspace", Action::Character, ' '},
    {"rdblquote", Action::Character, 0x201D},
    {"revtbl", Action::SkipDestination},
    {"revtim", Action::SkipDestination},
    {"row", Action::LineEnd},
    {"rquote", Action::Character, 0x2019},
    {"rsidtbl", Action::SkipDestination},
    {"rxe", Action::SkipDestination},
    {"sect", Action::LineEnd},
    {"shp", Action::SkipDestination},
    {"shpgrp", Action::SkipDestination},
    {"shppict", Action::SkipDestination},
    {"shprslt", Action::SkipDestination},
    {"stylesheet", Action::SkipDestination},
    {"subject", Action::SkipDestination},
    {"tab", Action::Tab},
    {"tc", Action::SkipDestination},
    {"template", Action::SkipDestination},
    {"themedata", Action::SkipDestination},
    {"title", Action::SkipDestination},
    {"txe", Action::SkipDestination},
    {"u", Action::Unicode},
    {"uc", Action::UnicodeSkip},
    {"ud", Action::SkipDestination},
    {"userprops", Action::SkipDestination},
    {"xe", Action::SkipDestination},
    {"xmlnstbl", Action::SkipDestination},
};
static_assert(std::ranges::is_sorted(kControlWords, {}, &ControlWord::name));

const ControlWord* FindControlWord(std::string_view name) {
  const auto* found = std::ranges::lower_bound(kControlWords, name, {}, &ControlWord::name);
  return found != std::end(kControlWords) && found->name == name ? found : nullptr;
}

struct CharsetCodePageEntry {
  int32_t charset;
  int32_t code_page;
};

// The code pages of the font character sets that have their own.
constexpr CharsetCodePageEntry kCharsetCodePages[] = {
    {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
    {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
};

// The code page of a font character set; 0 for the document's own (the ANSI and default
// character sets, and those without a code page of their own).
int32_t CharsetCodePage(int32_t charset) {
  for (const CharsetCodePageEntry& entry : kCharsetCodePages) {
    if (entry.charset == charset) return entry.code_page;
  }
  return 0;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Destination : uint8_t { Text, FontTable, Skip };

// What a group inherits from its parent and gives back when it ends.
struct GroupState {
  Destination destination = Destination::Text;
  int32_t fallback_length = 1;  // \ucN
  int32_t font = -1;            // -1: the default font
};

struct FontEntry {
  int32_t charset_code_page = 0;  // 0: the document's
  int32_t code_page = 0;          // \cpg; 0 when not given
};

class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : in_(rtf) { out_.reserve(rtf.size()); }

  std::string Read() {
    while (pos_ < in_.size() && !finished_) Step();
    EndText();
    return std::move(out_);
  }

 private:
  void Step() {
    const char c = in_[pos_++];
    switch (c) {
      case '{': OpenGroup(); break;
      case '}': CloseGroup(); break;
      case '\\': ControlSequence(); break;
      case '\r':
      case '\n':
      case '\0': break;
      case '\t': TextCharacter([&] { EmitAnsi('\t'); }); break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) {
          TextCharacter([&] { EmitByte(c); });
        }
        break;
    }
  }

  // --- groups

  void OpenGroup() {
    fallback_left_ = 0;
    if (overflow_depth_ > 0 || groups_.size() >= kMaxRtfGroupDepth) {
      ++overflow_depth_;
      return;
    }
    groups_.push_back(groups_.empty() ? GroupState{} : groups_.back());
  }

  void CloseGroup() {
    fallback_left_ = 0;
    if (overflow_depth_ > 0) {
      --overflow_depth_;
      return;
    }
    if (groups_.empty()) return;
    groups_.pop_back();
    if (groups_.empty()) finished_ = true;  // the document's own group has ended
  }

  GroupState& State() { return groups_.empty() ? outside_ : groups_.back(); }

  bool Skipping() { return overflow_depth_ > 0 || State().destination != Destination::Text; }

  // --- control words and symbols

  void ControlSequence() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (IsLetter(c)) {
      ControlWordSequence();
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': HexByte(); break;
      case '*': SkipGroup(); break;
      case '\\':
      case '{':
      case '}': TextCharacter([&] { EmitByte(c); }); break;
      case '~': TextCharacter([&] { EmitUnicode(0x00A0); }); break;
      case '_': TextCharacter([&] { EmitAnsi('-'); }); break;
      case '\r':
      case '\n': TextCharacter([&] { EndLine(); }); break;
      default: TextCharacter([] {}); break;  // \- and the other symbols show nothing
    }
  }

  void ControlWordSequence() {
    const size_t name_begin = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    const std::string_view name = in_.substr(name_begin, pos_ - name_begin);
    std::optional<int32_t> parameter;
    if (AtParameter()) parameter = Parameter();
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    const ControlWord* word =
        name.size() <= kMaxControlWordLength ? FindControlWord(name) : nullptr;
    if (word && word->action == Action::Binary) {
      SkipBinary(parameter.value_or(0));
      return;
    }
    // Every control word counts as one character of a \u fallback.
    if (fallback_left_ > 0) {
      --fallback_left_;
      return;
    }
    if (!word || overflow_depth_ > 0) return;
    if (word->action == Action::SkipDestination) {
      SkipGroup();
      return;
    }
    if (word->action == Action::FontTable) {
      if (State().destination == Destination::Text) State().destination = Destination::FontTable;
      return;
    }
    switch (State().destination) {
      case Destination::Text: DocumentWord(*word, parameter); break;
      case Destination::FontTable: FontTableWord(word->action, parameter); break;
      case Destination::Skip: break;
    }
  }

  bool AtParameter() const {
    const size_t digit = pos_ < in_.size() && in_[pos_] == '-' ? pos_ + 1 : pos_;
    return digit < in_.size() && IsDigit(in_[digit]);
  }

  // A decimal parameter with an optional minus sign; its value is clamped to 32 bits.
  int32_t Parameter() {
    const bool negative = in_[pos_] == '-';
    if (negative) ++pos_;
    int64_t value = 0;
    int digits = 0;
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      if (digits++ < kMaxParameterDigits) value = value * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    value = std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
  }

  // The current group holds no document text.
  void SkipGroup() {
    if (overflow_depth_ == 0) State().destination = Destination::Skip;
  }

  void SkipBinary(int32_t length) {
    TextCharacter([] {});  // binary data counts as one character of a fallback
    const size_t left = in_.size() - pos_;
    pos_ += std::min(left, static_cast<size_t>(std::max(length, 0)));
  }

  void FontTableWord(Action action, std::optional<int32_t> parameter) {
    if (!parameter) return;
    switch (action) {
      case Action::Font:
        defined_font_ = fonts_.size() < kMaxFonts || fonts_.contains(*parameter)
                            ? &fonts_[*parameter]
                            : nullptr;
        break;
      case Action::FontCharset:
        if (defined_font_) defined_font_->charset_code_page = CharsetCodePage(*parameter);
        break;
      case Action::FontCodePage:
        if (defined_font_) defined_font_->code_page = *parameter;
        break;
      default: break;
    }
    code_page_font_.reset();
  }

  void DocumentWord(const ControlWord& word, std::optional<int32_t> parameter) {
    switch (word.action) {
      case Action::LineEnd: TextCharacter([&] { EndLine(); }); break;
      case Action::Tab: TextCharacter([&] { EmitAnsi('\t'); }); break;
      case Action::Character: TextCharacter([&] { EmitUnicode(word.value); }); break;
      case Action::Unicode:
        if (parameter) UnicodeCharacter(*parameter);
        break;
      case Action::UnicodeSkip:
        if (parameter && *parameter >= 0) State().fallback_length = *parameter;
        break;
      case Action::DocumentCodePage:
        if (parameter && *parameter > 0) SetDocumentCodePage(*parameter);
        break;
      case Action::CharacterSet: SetDocumentCodePage(static_cast<int32_t>(word.value)); break;
      case Action::Font:
        if (parameter) State().font = *parameter;
        break;
      case Action::DefaultFont:
        if (parameter) default_font_ = *parameter;
        break;
      case Action::Plain: State().font = -1; break;
      default: break;
    }
  }

  void HexByte() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
      value = value * 16 + HexValue(in_[pos_++]);
      ++digits;
    }
    if (digits == 2) {
      TextCharacter([&] { EmitByte(static_cast<char>(value)); });
    } else {
      TextCharacter([] {});
    }
  }

  void UnicodeCharacter(int32_t parameter) {
    const char32_t unit = static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter);
    if (unit >= 0xDC00 && unit <= 0xDFFF && after_high_surrogate_) {
      after_high_surrogate_ = false;  // the pair's blank is out already
    } else {
      EmitUnicode(unit);
      after_high_surrogate_ = unit >= 0xD800 && unit <= 0xDBFF;
    }
    fallback_left_ = State().fallback_length;
  }

  // --- text

  // One character of the document: dropped while a \u fallback is being skipped or outside
  // document text, else given out.
  template <typename Emit>
  void TextCharacter(Emit&& emit) {
    if (fallback_left_ > 0) {
      --fallback_left_;
      return;
    }
    if (Skipping()) return;
    after_high_surrogate_ = false;
    emit();
  }

  void SetDocumentCodePage(int32_t code_page) {
    document_code_page_ = code_page;
    code_page_font_.reset();
  }

  // The code page of the current font, remembered until the font or the code pages change.
  int32_t CurrentCodePage() {
    const int32_t font = State().font >= 0 ? State().font : default_font_;
    if (code_page_font_ == font) return code_page_;
    code_page_font_ = font;
    code_page_ = document_code_page_;
    const auto found = fonts_.find(font);
    if (found != fonts_.end()) {
      if (found->second.code_page > 0) {
        code_page_ = found->second.code_page;
      } else if (found->second.charset_code_page > 0) {
        code_page_ = found->second.charset_code_page;
      }
    }
    return code_page_;
  }

  // A control character written as \'hh or \uN is no text: a tab stays a tab, the others
  // (line ends included, which only \par and its kind make) are dropped.
  static bool IsControl(char32_t character) { return character < 0x20; }

  void EmitByte(char byte) {
    if (IsControl(static_cast<unsigned char>(byte))) {
      if (byte == '\t') EmitAnsi('\t');
      return;
    }
    const int32_t code_page = CurrentCodePage();
    if (code_page != pending_code_page_) FlushBytes();
    pending_code_page_ = code_page;
    pending_.push_back(byte);
  }

  void EmitUnicode(char32_t character) {
    if (IsControl(character)) {
      if (character == '\t') EmitAnsi('\t');
      return;
    }
    FlushBytes();
    AppendAnsiOf(character, out_, FoldedOriginal::Mark);
  }

  void EmitAnsi(char character) {
    FlushBytes();
    out_.push_back(character);
  }

  void EndLine() {
    FlushBytes();
    out_ += "\r\n";
  }

  // Recodes the bytes of one code page collected so far.
  void FlushBytes() {
    if (pending_.empty()) return;
    auto decoder = decoders_.find(pending_code_page_);
    if (decoder == decoders_.end()) {
      if (decoders_.size() >= kMaxDecoders) decoders_.clear();
      decoder = decoders_.emplace(pending_code_page_, CodePageDecoder(pending_code_page_)).first;
    }
    decoder->second.AppendAnsi(pending_, out_);
    pending_.clear();
  }

  // The last line ends with CR LF too.
  void EndText() {
    FlushBytes();
    if (!out_.empty() && !out_.ends_with("\r\n")) out_ += "\r\n";
  }

  std::string_view in_;
  size_t pos_ = 0;
  bool finished_ = false;
  std::string out_;

  std::vector<GroupState> groups_;
  GroupState outside_{.destination = Destination::Skip};  // outside every group: no text
  size_t overflow_depth_ = 0;                             // groups open beyond kMaxRtfGroupDepth
  int32_t fallback_left_ = 0;  // characters of a \u fallback still to drop
  bool after_high_surrogate_ = false;

  int32_t document_code_page_ = kAnsiCodePage;
  int32_t default_font_ = 0;
  std::map<int32_t, FontEntry> fonts_;
  FontEntry* defined_font_ = nullptr;      // the font table entry being read
  std::optional<int32_t> code_page_font_;  // the font whose code page is code_page_
  int32_t code_page_ = kAnsiCodePage;

  std::string pending_;  // text bytes not yet recoded
  int32_t pending_code_page_ = kAnsiCodePage;
  std::map<int32_t, CodePageDecoder> decoders_;
};

// A file that is not rich text, as a rich text control loads it: its lines, each ended by CR LF.
std::string PlainTextLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out.push_back(text[i]);
    }
  }
  if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
  return out;
}

}  // namespace

std::string RtfToText(std::string_view rtf) {
  if (!rtf.starts_with("{\\rtf")) return PlainTextLines(rtf);
  return RtfReader(rtf).Read();
}

}  // namespace qx
