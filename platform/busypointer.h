#pragma once

namespace kr
{

// Shows the busy pointer for as long as it lives (or until done()), however the handler ends.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    void done();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_on = true;
};

} // namespace kr
