/*
 * Keeps the theme's colours, font names and two flags in one process-wide state behind one mutex.
 * ThemeProvider and Theme hold no data of their own, so each instance reads and writes that same
 * state. Lookups return copies made under the lock, and no reference into the tables leaves it.
 * Each call locks for itself, so a caller that reads several colours while the theme changes may
 * get a mix of old and new ones.
 */
#include "Platform/UI/Theme.h"

#include <array>
#include <map>
#include <mutex>

namespace zumui {

namespace {

using zumcore::utility::WideString;

// The answer for a role out of range and for an identifier that the old theme does not know.
constexpr plotkin::ColorRGBA kBlack{0.0f, 0.0f, 0.0f, 1.0f};

/// The old theme's panel background, the one identifier of it that the host reads.
constexpr uint32_t kOldThemePanelBackground = 5000064;

struct ThemeState
{
    std::mutex mMutex;
    // Indexed by Role, so the entries must stand in the order of the enumerators, and a new role
    // needs its colour here.
    std::array<plotkin::ColorRGBA, ui::ThemeProvider::kRoleCount> mRoleColors{{
        {0.188f, 0.588f, 0.988f, 1.0f}, // interactive control: the accent blue
        {0.863f, 0.863f, 0.863f, 1.0f}, // slider thumb: light grey
        {0.114f, 0.114f, 0.114f, 1.0f}, // list box: the dark panel grey
    }};
    std::map<uint32_t, plotkin::ColorRGBA> mOldThemeColors{{kOldThemePanelBackground, {0.137f, 0.137f, 0.137f, 1.0f}}};
    bool mFontSupportsLanguage = true;
    std::map<int32_t, WideString> mFontNames{{0, u"DejaVu Sans"}};
    std::map<std::string, WideString> mFallbackFonts;
    bool mRunningV7 = true;
};

// Built at the first call, and once only even when several threads arrive together, so it is also
// ready for callers that run during static initialisation.
ThemeState& State()
{
    static ThemeState sState;
    return sState;
}

} // namespace

namespace ui {

plotkin::ColorRGBA ThemeProvider::GetColor(Role inRole) const
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    // The role is the index: 1 gives the slider thumb's grey, while kRoleCount (3) or more gives
    // black instead of reading past the array.
    return inRole < kRoleCount ? state.mRoleColors[inRole] : kBlack;
}

void ThemeProvider::SetColor(Role inRole, const plotkin::ColorRGBA& inColor)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    // A role out of range is ignored without a report.
    if (inRole < kRoleCount)
        state.mRoleColors[inRole] = inColor;
}

ThemeProvider& GetDefaultThemeProvider()
{
    static ThemeProvider sProvider;
    return sProvider;
}

plotkin::ColorRGBA Theme::GetColor(uint32_t inColorID) const
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    // Uses find because operator[] would add an entry for each unknown identifier that is asked
    // about.
    const auto found = state.mOldThemeColors.find(inColorID);
    return found != state.mOldThemeColors.end() ? found->second : kBlack;
}

void Theme::SetColor(uint32_t inColorID, const plotkin::ColorRGBA& inColor)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    state.mOldThemeColors[inColorID] = inColor;
}

bool Theme::IsOrvaneThemeFontSupportedForCurrentLanguage() const
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    return state.mFontSupportsLanguage;
}

void Theme::SetOrvaneThemeFontSupportedForCurrentLanguage(bool inSupported)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    state.mFontSupportsLanguage = inSupported;
}

Theme& Theme::Get()
{
    static Theme sTheme;
    return sTheme;
}

WideString GetFontName(int32_t inFontIndex)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    const auto found = state.mFontNames.find(inFontIndex);
    return found != state.mFontNames.end() ? found->second : WideString();
}

void SetFontName(int32_t inFontIndex, const WideString& inName)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    state.mFontNames[inFontIndex] = inName;
}

WideString GetFallbackFontForLanguageCode(const WideString& inFontName, const std::string& inLanguageCode)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    // The whole code must match: an entry for "ja" does not serve "ja_JP". The substitute depends
    // on the language alone; inFontName matters only when none is set.
    const auto found = state.mFallbackFonts.find(inLanguageCode);
    return found != state.mFallbackFonts.end() ? found->second : inFontName;
}

void SetFallbackFontForLanguageCode(const std::string& inLanguageCode, const WideString& inName)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    state.mFallbackFonts[inLanguageCode] = inName;
}

} // namespace ui

namespace skins {

bool IsRunningV7OrBeyond()
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    return state.mRunningV7;
}

// Changes only what IsRunningV7OrBeyond answers; the colours of both control sets stay as they
// are.
void SetRunningV7OrBeyond(bool inRunning)
{
    ThemeState& state = State();
    const std::lock_guard lock(state.mMutex);
    state.mRunningV7 = inRunning;
}

namespace utilities {

// Takes no lock itself, because GetColor locks the mutex and a std::mutex must not be locked twice
// by one thread.
plotkin::ColorRGBA GetInteractiveControlColor(const ui::ThemeProvider& inProvider)
{
    return inProvider.GetColor(ui::ThemeProvider::kRole_InteractiveControl);
}

plotkin::ColorRGBA GetSliderThumbFillColor(const ui::ThemeProvider& inProvider)
{
    return inProvider.GetColor(ui::ThemeProvider::kRole_SliderThumbFill);
}

plotkin::ColorRGBA GetListBoxBackgroundColor(const ui::ThemeProvider& inProvider)
{
    return inProvider.GetColor(ui::ThemeProvider::kRole_ListBoxBackground);
}

} // namespace utilities

} // namespace skins

} // namespace zumui
