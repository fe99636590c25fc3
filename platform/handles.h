// The windows that the program and its platform hand each other.
#pragma once

using WindowHandle = void*;
