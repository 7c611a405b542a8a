#pragma once
// The software board's slide-show player: its region and the pictures and empty stretches queued on
// it, played in real time while it is in state 4.
//
// Unlike a time line, a slide show that has shown everything waits at its end: its rest time stays 0
// and what is appended next is shown at once (the idle title preview appends one frame at a time).
// States 0, 1 and 2 rewind it, 3 holds it, 4 plays it. It does not move the board clock.
#include "components/BoardCallLog.h"
#include "components/BoardControl.h"
#include "components/SlideShowTitle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSoftwareBoard;

class CSoftwareSlideShowTitle : public ISlideShowTitle
{
public:
    // An empty stretch (no picture) or a picture; shown marks one given by ShowPicture.
    struct Item
    {
        std::shared_ptr<IPlayStillImage> picture;
        double length = 0.0;  // s
        double fadeIn = 0.0;  // s
        double fadeOut = 0.0; // s
        bool shown = false;
        bool IsEmpty() const { return !picture; }
    };

    struct Settings
    {
        BoardRect region;
        double opacity = 1.0;
        double softness = 0.5;
    };

    CSoftwareSlideShowTitle(std::shared_ptr<CSoftwareBoard> board, std::string name, const Settings& settings);

    // 0 to 4; other numbers are E_INVALIDARG.
    HRESULT SetState(int state) override;
    // E_POINTER for a null picture; refused when the time is negative or not finite.
    HRESULT ShowPicture(const std::shared_ptr<IPlayStillImage>& picture, double seconds) override;
    // Refused when negative or not finite.
    HRESULT AddEmpty(double seconds) override;
    HRESULT GetRestTime(double* seconds) override;
    // E_POINTER for a null picture; refused when a time is negative or not finite, or the two fades
    // together are longer than the picture.
    HRESULT AddPicture(const std::shared_ptr<IPlayStillImage>& picture, double length, double fadeIn,
                       double fadeOut) override;

    const std::string& Name() const { return m_name; }
    const Settings& GetSettings() const { return m_settings; }
    int State() const { return m_state; }
    const std::vector<Item>& Items() const { return m_items; }
    double Length() const { return m_length; }
    // Seconds shown since the player was last rewound, never beyond Length().
    double PlayPosition() const;
    double RestTime() const { return m_length - PlayPosition(); }

private:
    template <class Body>
    HRESULT Call(const char* operation, std::initializer_list<BoardArg> args, Body&& body);
    double RawPosition() const;
    void Append(Item item);

    std::shared_ptr<CSoftwareBoard> m_board;
    std::string m_name;
    Settings m_settings;
    int m_state = 0;
    std::vector<Item> m_items;
    double m_length = 0.0;
    double m_playedBase = 0.0;
    double m_playingSince = 0.0;
};
