/* Writes the built-in navigation arrows prior.gif and next.gif (16 x 16, 4 colours, white
 * transparent). Run once by hand; the GIF files are kept in the repository:
 *     cc makearrows.c -lgif -o /tmp/makearrows && /tmp/makearrows
 */
#include <gif_lib.h>
#include <stdio.h>
#include <stdlib.h>

enum { Size = 16 };

/* Inside of an arrow pointing right: a shaft (x 2..7, y 6..9) and a head narrowing to x 13. */
static int inside(int x, int y)
{
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        return 0;
    if (x >= 2 && x <= 7 && y >= 6 && y <= 9)
        return 1;
    int half = 13 - x;
    return x >= 7 && half >= 0 && y >= 7 - half && y <= 8 + half;
}

/* 0 background (transparent), 1 outline, 2 fill, 3 upper fill */
static void drawArrow(unsigned char* px, int pointsLeft)
{
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            int c = 0;
            if (inside(x, y)) {
                int edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1)
                           || !inside(x, y + 1);
                c = edge ? 1 : (y <= 7 ? 3 : 2);
            }
            px[y * Size + (pointsLeft ? Size - 1 - x : x)] = (unsigned char)c;
        }
}

static int writeGif(const char* name, int pointsLeft)
{
    unsigned char px[Size * Size];
    drawArrow(px, pointsLeft);
    GifColorType colours[4] = {{255, 255, 255}, {0, 0, 128}, {51, 102, 204}, {120, 160, 230}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    int error = 0;
    FILE* f = fopen(name, "wb");
    if (!f)
        return 1;
    GifFileType* gif = EGifOpenFileHandle(fileno(f), &error);
    if (!gif)
        return 1;
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, Size, Size, 2, 0, map);
    GraphicsControlBlock gcb = {DISPOSAL_UNSPECIFIED, false, 0, 0};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, 0, 0, Size, Size, false, NULL);
    for (int y = 0; y < Size; ++y)
        EGifPutLine(gif, px + y * Size, Size);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return 0;
}

int main(void)
{
    return writeGif("prior.gif", 1) | writeGif("next.gif", 0);
}
