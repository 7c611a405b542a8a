#pragma once
// The software board's moving-title player: its region, speed and direction, and the travel queued
// on it.
#include "components/BoardCallLog.h"
#include "components/BoardControl.h"
#include "components/MovableTitle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSoftwareBoard;

class CSoftwareMovableTitle : public IMovableTitle
{
public:
    // Empty travel (no picture) or a picture.
    struct Item
    {
        std::shared_ptr<IPlayStillImage> picture;
        int inPixels = 0;
        int lengthPixels = 0;
        bool IsEmpty() const { return !picture; }
    };

    struct Settings
    {
        double pixelsPerSecond = 0.0;
        int direction = 0;
        BoardRect region;
        int precision = 0;
        double opacity = 1.0;
        double softness = 0.5;
    };

    CSoftwareMovableTitle(std::shared_ptr<CSoftwareBoard> board, std::string name, const Settings& settings);

    // 0 to 4; other numbers are E_INVALIDARG.
    HRESULT SetState(int state) override;
    // Refused when negative.
    HRESULT AddEmpty(int pixels) override;
    // E_POINTER for a null picture; refused when a pixel count is negative.
    HRESULT AddPicture(const std::shared_ptr<IPlayStillImage>& picture, int inPixels, int lengthPixels) override;

    const std::string& Name() const { return m_name; }
    const Settings& GetSettings() const { return m_settings; }
    int State() const { return m_state; }
    const std::vector<Item>& Items() const { return m_items; }
    // Total travel queued, pixels.
    long long LengthPixels() const { return m_lengthPixels; }

private:
    template <class Body>
    HRESULT Call(const char* operation, std::initializer_list<BoardArg> args, Body&& body);

    std::shared_ptr<CSoftwareBoard> m_board;
    std::string m_name;
    Settings m_settings;
    int m_state = 0;
    std::vector<Item> m_items;
    long long m_lengthPixels = 0;
};
