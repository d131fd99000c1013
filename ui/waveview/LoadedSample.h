#pragma once

// Stand-in until sample loading is built: the per-source holder of the sample that the wave tool places.
class SampleSlot
{
};
