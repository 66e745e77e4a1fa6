// Marks a deliverable's exported entry points; everything else stays hidden.
#pragma once
#define KOLT_EXPORT extern "C" __attribute__((visibility("default")))
