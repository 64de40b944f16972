#include "joinform/lib/stroke_interpreter.h"

#include <cmath>

#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

thread_local StrokeState StrokeDrawing;

void ResetStrokeState() { StrokeDrawing = StrokeState{}; }

namespace {

// π/180 in single precision, as the angle's cosine and sine are kept.
constexpr float kRadiansPerDegree = 0.0174532924f;
constexpr uint8_t kHalfDot = 0x80;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A number as the commands take it.
struct Number {
    enum class Kind { Value, BeforeLetter, AtEnd, Fault } kind = Kind::Value;
    int16_t value = 0;
    bool signedText = false;  // its text began with "+" or "-"
};

// Walks a string in place; nothing is copied.
class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool atEnd() {
        skipBlanks();
        return p_ == end_;
    }
    char peek() { return atEnd() ? '\0' : *p_; }
    char take() {
        skipBlanks();
        return *p_++;
    }

    // Signs, then up to four digits (a fifth only when it ends the string),
    // accumulated in 16 bits; a ";" right after it is consumed. Signs without
    // digits make 0. A directly following ";" alone is the number 0.
    Number number() {
        Number n;
        if (atEnd()) {
            n.kind = Number::Kind::AtEnd;
            return n;
        }
        if (isLetter(*p_)) {
            n.kind = Number::Kind::BeforeLetter;
            return n;
        }
        if (*p_ == ';') {
            ++p_;
            return n;
        }
        bool negative = false;
        n.signedText = *p_ == '+' || *p_ == '-';
        while (!atEnd() && (*p_ == '+' || *p_ == '-')) negative ^= *p_++ == '-';
        uint16_t accumulated = 0;
        int digits = 0;
        while (!atEnd() && isDigit(*p_)) {
            if (++digits == 5) {
                accumulated = static_cast<uint16_t>(accumulated * 10 + (*p_++ - '0'));
                if (!atEnd()) {
                    n.kind = Number::Kind::Fault;
                    return n;
                }
                break;
            }
            accumulated = static_cast<uint16_t>(accumulated * 10 + (*p_++ - '0'));
        }
        n.value = static_cast<int16_t>(negative ? -accumulated : accumulated);
        if (!atEnd() && *p_ == ';') ++p_;
        return n;
    }

private:
    void skipBlanks() {
        while (p_ != end_ && isBlank(*p_)) ++p_;
    }

    const char* p_;
    const char* end_;
};

void lineTo(StrokeState& s, int16_t x, int16_t y) {
    if (!s.blank) platform::DrawLine(s.penX, s.penY, x, y, s.colour);
    s.penX = x;
    s.penY = y;
    s.blank = false;
}

int16_t scaled(int16_t units, uint8_t scale) {
    if (scale == 0) return units;
    const auto product = static_cast<int16_t>(units * scale);
    return static_cast<int16_t>(product / 4);  // toward zero
}

// One rotated axis: whole dots above the low 8 bits of value·256, the
// fraction increment in them; a carry out of the pen's fraction byte adds a dot.
int32_t advanceAxis(float value, uint8_t& fraction) {
    const auto fractions = static_cast<int32_t>(std::lrint(value * 256.0f));
    int32_t dots = fractions >> 8;
    const unsigned sum = fraction + static_cast<unsigned>(fractions & 0xFF);
    if (sum > 0xFF) ++dots;
    fraction = static_cast<uint8_t>(sum);
    return dots;
}

// A relative move by (u, v) units: scale, rotate, carry, draw.
void moveBy(StrokeState& s, int16_t u, int16_t v) {
    const int16_t x = scaled(u, s.scale), y = scaled(v, s.scale);
    int32_t dx = x, dy = y;
    if (s.angle != 0) {
        const float rx = static_cast<float>(x) * s.cosine + static_cast<float>(y) * s.sine;
        const float ry = static_cast<float>(y) * s.cosine - static_cast<float>(x) * s.sine;
        dx = advanceAxis(rx, s.fractionX);
        dy = advanceAxis(ry, s.fractionY);
    }
    lineTo(s, static_cast<int16_t>(s.penX + dx), static_cast<int16_t>(s.penY + dy));
}

int16_t negated(int16_t n) { return static_cast<int16_t>(-n); }

StrokeFault numberFault(const Number& n) {
    switch (n.kind) {
        case Number::Kind::AtEnd: return StrokeFault::UnexpectedEnd;
        case Number::Kind::Fault: return StrokeFault::TooManyDigits;
        default: return StrokeFault::MissingNumber;
    }
}

// A required number: S, C and the y of M.
bool required(const Number& n) { return n.kind == Number::Kind::Value; }

// Where the interpreter stands in LIB, one place for each fault it reports.
constexpr uint16_t kLibSegment = 0x0B6E;
uint16_t faultOffset(StrokeFault fault) { return static_cast<uint16_t>(0x0412 + 0x1C * static_cast<int>(fault)); }

}  // namespace

void MovePen(const int16_t& x, const int16_t& y) {
    StrokeDrawing.penX = x;
    StrokeDrawing.penY = y;
    StrokeDrawing.fractionX = StrokeDrawing.fractionY = kHalfDot;
}

StrokeFault ExecuteStrokes(std::string_view commands) {
    StrokeState& s = StrokeDrawing;
    s.blank = false;
    Reader in(commands);
    while (!in.atEnd()) {
        const char command = upper(in.take());
        switch (command) {
            case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H': {
                const Number n = in.number();
                if (n.kind == Number::Kind::Fault) return StrokeFault::TooManyDigits;
                const int16_t k = n.kind == Number::Kind::Value ? n.value : 1;
                const int16_t minus = negated(k);
                switch (command) {
                    case 'U': moveBy(s, 0, minus); break;
                    case 'D': moveBy(s, 0, k); break;
                    case 'L': moveBy(s, minus, 0); break;
                    case 'R': moveBy(s, k, 0); break;
                    case 'E': moveBy(s, k, minus); break;
                    case 'F': moveBy(s, k, k); break;
                    case 'G': moveBy(s, minus, k); break;
                    default: moveBy(s, minus, minus); break;
                }
                break;
            }
            case 'B':
                s.blank = true;
                break;
            case 'M': {
                const Number x = in.number();
                if (x.kind == Number::Kind::AtEnd || x.kind == Number::Kind::Fault) return numberFault(x);
                if (x.kind == Number::Kind::BeforeLetter) return StrokeFault::MissingComma;
                if (in.atEnd()) return StrokeFault::UnexpectedEnd;
                if (in.peek() != ',') return StrokeFault::MissingComma;
                in.take();
                const Number y = in.number();
                if (!required(y)) return numberFault(y);
                if (x.signedText) {
                    moveBy(s, x.value, y.value);
                } else {
                    lineTo(s, x.value, y.value);
                    s.fractionX = s.fractionY = kHalfDot;
                }
                break;
            }
            case 'S': {
                const Number n = in.number();
                if (!required(n)) return numberFault(n);
                if (n.value < 1 || n.value > 255) return StrokeFault::ValueOutOfRange;
                s.scale = static_cast<uint8_t>(n.value);
                break;
            }
            case 'C': {
                const Number n = in.number();
                if (!required(n)) return numberFault(n);
                const auto low = static_cast<uint8_t>(n.value);
                s.colour = low > 15 ? 15 : low;
                break;
            }
            case 'T': {
                if (in.atEnd()) return StrokeFault::UnexpectedEnd;
                if (upper(in.take()) != 'A') return StrokeFault::UnknownCommand;
                const Number n = in.number();
                if (n.kind == Number::Kind::AtEnd || n.kind == Number::Kind::Fault) return numberFault(n);
                const int16_t degrees = n.kind == Number::Kind::Value ? n.value : 0;
                if (degrees < -360 || degrees > 360) return StrokeFault::ValueOutOfRange;
                s.angle = static_cast<int16_t>(degrees < 0 ? degrees + 360 : degrees);
                const float radians = static_cast<float>(s.angle) * kRadiansPerDegree;
                s.cosine = std::cos(radians);
                s.sine = std::sin(radians);
                break;
            }
            default:
                return StrokeFault::UnknownCommand;
        }
    }
    return StrokeFault::None;
}

void ReportStrokeFault(StrokeFault fault) {
    platform::FatalError("Illegal function call", "LIB", kLibSegment, faultOffset(fault));
}

void DrawStrokes(const std::string& commands) {
    const StrokeFault fault = ExecuteStrokes(commands);
    if (fault != StrokeFault::None) ReportStrokeFault(fault);
}

}  // namespace joinform
