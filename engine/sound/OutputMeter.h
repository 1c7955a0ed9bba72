#pragma once

// The meter on a device's output, as the output limiter sees it: running or
// not, and started on demand.
class OutputMeter
{
public:
    virtual bool IsMeterRunning() const = 0;
    virtual void StartMeter() = 0;

protected:
    ~OutputMeter() = default;
};
