#pragma once
// The screen layer: video mode, frame buffer, pixels, lines and the colour table.
#include <cstdint>

#include "machine/rgb.h"

extern unsigned char* const video_buffer;

void Set_Mode(std::int16_t vmode);
void Plot_Pixel_Fast(std::int16_t x, std::int16_t y, std::uint8_t pix_color);
std::int16_t Read_Pixel_Fast(std::int16_t x, std::int16_t y);
void V_Line(std::int16_t y1, std::int16_t y2, std::int16_t x, std::uint8_t color_ctr);
void Get_Palette_Register(std::int16_t index, RGB_color* color);
void Set_Palette_Register(std::int16_t index, const RGB_color* ptr);
void SetBlockPal(std::uint8_t Pal, const void* Array, std::uint8_t Num);
void Fix_White();
