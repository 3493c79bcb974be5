#pragma once
// The look of the application's controls: the colours and fonts of its theme, which drawings on the monitor and
// plug-ins that draw their own controls follow. The application sets them at start-up and when the user
// changes the theme; until then the defaults of the dark theme hold.

#include "API/Inc/Plugin/DrawingSuites.h"
#include "Platform/Base/WideString.h"

#include <cstdint>
#include <string>

namespace zumui::plotkin {

/// Straight colour, each channel 0 to 1; the layout the drawing suites take.
using ColorRGBA = PK_ColorRGBA;

} // namespace zumui::plotkin

namespace zumui::ui {

/// The colours of the current theme by the role of what is drawn.
class ThemeProvider
{
public:
    enum Role : uint32_t
    {
        kRole_InteractiveControl, ///< outlines of handles and controls the user can work
        kRole_SliderThumbFill,    ///< the inside of a handle
        kRole_ListBoxBackground,  ///< behind lists and panels
        kRoleCount
    };

    /// [any thread]
    plotkin::ColorRGBA GetColor(Role inRole) const;
    /// [main thread]
    void SetColor(Role inRole, const plotkin::ColorRGBA& inColor);
};

/// The provider of the running theme. [any thread]
ThemeProvider& GetDefaultThemeProvider();

/// The theme of the older control set, which names its colours by numeric identifiers.
class Theme
{
public:
    /// The colour the theme has for inColorID; opaque black for an identifier it does not know. [any thread]
    plotkin::ColorRGBA GetColor(uint32_t inColorID) const;
    void SetColor(uint32_t inColorID, const plotkin::ColorRGBA& inColor);

    /// Whether the theme's own font has the letters of the user-interface language; true until said otherwise.
    bool IsOrvaneThemeFontSupportedForCurrentLanguage() const;
    void SetOrvaneThemeFontSupportedForCurrentLanguage(bool inSupported);

    /// The running theme. [any thread]
    static Theme& Get();
};

/// The name of the user-interface font of index inFontIndex (0 is the main font); empty for an index that has
/// none. [any thread]
zumcore::utility::WideString GetFontName(int32_t inFontIndex);
void SetFontName(int32_t inFontIndex, const zumcore::utility::WideString& inName);

/// The font to use instead of inFontName for the language inLanguageCode ("ja_JP"); inFontName itself when no
/// substitute is set for that language. [any thread]
zumcore::utility::WideString GetFallbackFontForLanguageCode(const zumcore::utility::WideString& inFontName,
                                                            const std::string& inLanguageCode);
void SetFallbackFontForLanguageCode(const std::string& inLanguageCode, const zumcore::utility::WideString& inName);

} // namespace zumui::ui

namespace zumui::skins {

/// Whether the current control set is used, whose colours come from the theme provider; true unless the
/// application runs the older one. [any thread]
bool IsRunningV7OrBeyond();
void SetRunningV7OrBeyond(bool inRunning);

namespace utilities {

/// The colours of the theme provider's roles. [any thread]
plotkin::ColorRGBA GetInteractiveControlColor(const ui::ThemeProvider& inProvider);
plotkin::ColorRGBA GetSliderThumbFillColor(const ui::ThemeProvider& inProvider);
plotkin::ColorRGBA GetListBoxBackgroundColor(const ui::ThemeProvider& inProvider);

} // namespace utilities

} // namespace zumui::skins
