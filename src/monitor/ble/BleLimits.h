#pragma once

// Time limits of a transfer over Bluetooth LE.
struct BleLimits
{
    int stepMs = 20000; // connecting, finding the service, switching indications on
    int firstValueMs = 30000; // the monitor's first value after indications are on
    int quietMs = 4000; // no further value: the monitor has sent what it holds
};
