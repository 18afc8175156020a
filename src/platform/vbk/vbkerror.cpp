/*
 * Turns numeric result codes into readable English text. Two constant tables pair codes with
 * strings, one for display and Direct3D results and one for the retained-mode (D3DRM) results, and
 * each public function passes its own table to the shared search FindErrorText. A result is looked
 * up in that one table only, so the caller has to pick the function that matches the interface the
 * result came from. The returned pointer is never null, because a code with no row gives a fixed
 * fallback sentence. Nothing here is written after start-up, so calls need no lock and no set-up.
 */
#include "platform/vbk/vbkerror.h"

namespace {

// One row of a lookup table. Both tables use the same row type, which is what lets a single search
// function serve them.
struct VbkErrorTextType {
    // Held unsigned, while results travel through the library as i32, so the search casts the
    // result before comparing. The rows are brace-initialised, and a negative constant would be
    // rejected there as a narrowing conversion, so a code added to a table has to be one that fits
    // u32.
    u32 code;
    // Points at a string literal, which lives as long as the program. A row added without a text
    // would hold null here, and the search would return that null instead of the fallback, so each
    // row needs its string.
    const char* text;
};

} // namespace

// Shared fallback for both tables. It does not contain the number, so a caller that wants to know
// which code was unknown has to print the result itself.
static const char unrecognisedText[] = "Unrecognized error value.";

// Rows for vbkErrorString. The display codes come first with full sentences, and the VBKERR_D3D_
// codes at the end give a symbolic name in place of a sentence. The text does not always identify
// the code: VBKERR_OUTOFMEMORY and VBKERR_OUTOFVIDEOMEMORY share the same sentence. The search
// reads from the top and takes the first match, so row order would matter only if two constants
// had the same value. A new row can go anywhere, since the table is not sorted and its length is
// worked out from the rows.
static const VbkErrorTextType displayErrorTexts[] = {
    {VBK_OK, "No error."},
    {VBKERR_UNSUPPORTED, "Action not supported."},
    {VBKERR_GENERIC, "Generic failure."},
    {VBKERR_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {VBKERR_INVALIDPARAMS, "One or more of the parameters passed to the function are incorrect."},
    {VBKERR_ALREADYINITIALIZED, "The object has already been initialised."},
    {VBKERR_CANNOTATTACHSURFACE, "The surface cannot be attached to that surface."},
    {VBKERR_CANNOTDETACHSURFACE, "The surface cannot be detached from that surface."},
    {VBKERR_CURRENTLYNOTAVAIL, "The feature is not available at present."},
    {VBKERR_EXCEPTION, "An exception occurred during the operation."},
    {VBKERR_HEIGHTALIGN, "The rectangle's height is not a multiple of the required alignment."},
    {VBKERR_INCOMPATIBLEPRIMARY, "The primary surface asked for does not match the one that exists."},
    {VBKERR_INVALIDCAPS, "The capability bits given are not valid."},
    {VBKERR_INVALIDCLIPLIST, "The clip list is not supported."},
    {VBKERR_INVALIDMODE, "DirectDraw does not support the requested mode."},
    {VBKERR_INVALIDOBJECT, "The object given is not a valid display object."},
    {VBKERR_INVALIDPIXELFORMAT, "The pixel format is not valid."},
    {VBKERR_INVALIDRECT, "The rectangle is not valid."},
    {VBKERR_LOCKEDSURFACES, "One or more surfaces are locked."},
    {VBKERR_NO3D, "No 3D support is present."},
    {VBKERR_NOALPHAHW, "No alpha blending hardware is available."},
    {VBKERR_NOCLIPLIST, "There is no clip list."},
    {VBKERR_NOCOLORCONVHW, "No colour conversion hardware is available."},
    {VBKERR_NOCOOPERATIVELEVELSET, "The cooperative level has not been set."},
    {VBKERR_NOCOLORKEY, "The surface has no colour key."},
    {VBKERR_NOCOLORKEYHW, "No hardware support for the destination colour key is available."},
    {VBKERR_NOEXCLUSIVEMODE,
     "Operation requires the application to have exclusive mode but the application does not have exclusive mode."},
    {VBKERR_NOFLIPHW, "Visible surfaces cannot be flipped."},
    {VBKERR_NOGDI, "The window system's drawing interface is not present."},
    {VBKERR_NOMIRRORHW, "Operation could not be carried out because there is no hardware present or available."},
    {VBKERR_NOTFOUND, "The item was not found."},
    {VBKERR_NOOVERLAYHW, "No overlay hardware is available."},
    {VBKERR_NORASTEROPHW, "No hardware for that raster operation is available."},
    {VBKERR_NOROTATIONHW, "No rotation hardware is available."},
    {VBKERR_NOSTRETCHHW, "No stretching hardware is available."},
    {VBKERR_NOT4BITCOLOR, "The operation needs a 4-bit palette surface."},
    {VBKERR_NOT4BITCOLORINDEX, "The operation needs a 4-bit colour index surface."},
    {VBKERR_NOT8BITCOLOR, "The operation needs an 8-bit colour surface."},
    {VBKERR_NOTEXTUREHW, "No texture mapping hardware is available."},
    {VBKERR_NOVSYNCHW, "No hardware support for vertical blank synchronisation is available."},
    {VBKERR_NOZBUFFERHW, "No hardware support for Z-buffer blits is available."},
    {VBKERR_NOZOVERLAYHW, "The hardware cannot order overlays by depth."},
    {VBKERR_OUTOFCAPS, "The hardware the operation needs is already in use."},
    {VBKERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {VBKERR_OVERLAYCANTCLIP, "The hardware cannot clip overlays."},
    {VBKERR_OVERLAYCOLORKEYONLYONEACTIVE, "Only one colour key can be active on an overlay."},
    {VBKERR_PALETTEBUSY, "The palette is locked by another thread."},
    {VBKERR_COLORKEYNOTSET, "No source colour key is set."},
    {VBKERR_SURFACEALREADYATTACHED, "The surface is already attached to that surface."},
    {VBKERR_SURFACEALREADYDEPENDENT, "The surface already depends on that surface."},
    {VBKERR_SURFACEBUSY, "The surface is locked by another thread."},
    {VBKERR_SURFACEISOBSCURED, "The surface is obscured."},
    {VBKERR_SURFACELOST, "Access to this surface is being refused because the surface memory is gone. The "
                         "DirectDrawSurface object representing this surface should have Restore called on it."},
    {VBKERR_SURFACENOTATTACHED, "The surface is not attached."},
    {VBKERR_TOOBIGHEIGHT, "The height asked for is too large."},
    {VBKERR_TOOBIGSIZE, "The size asked for is too large, though its width and height each fit."},
    {VBKERR_TOOBIGWIDTH, "The width asked for is too large."},
    {VBKERR_UNSUPPORTEDFORMAT, "The four-character pixel format is not supported."},
    {VBKERR_UNSUPPORTEDMASK, "The pixel format's bit mask is not supported."},
    {VBKERR_VERTICALBLANKINPROGRESS, "A vertical blank is in progress."},
    {VBKERR_WASSTILLDRAWING, "Informs DirectDraw that the previous Blt which is transfering information to or from "
                             "this Surface is incomplete."},
    {VBKERR_XALIGN, "The rectangle is not aligned horizontally as required."},
    {VBKERR_INVALIDDIRECTDRAWGUID, "The driver identifier is not valid."},
    {VBKERR_DIRECTDRAWALREADYCREATED, "A display object for this driver already exists in this process."},
    {VBKERR_NODIRECTDRAWHW, "The driver has no hardware support."},
    {VBKERR_PRIMARYSURFACEALREADYEXISTS, "This process already has a primary surface."},
    {VBKERR_NOEMULATION, "No software emulation is available."},
    {VBKERR_REGIONTOOSMALL, "The buffer for the clip list is too small."},
    {VBKERR_CLIPPERISUSINGHWND, "The clipper follows a window, so a clip list cannot be set on it."},
    {VBKERR_NOCLIPPERATTACHED, "The surface has no clipper."},
    {VBKERR_NOHWND, "No window has been given for the cooperative level."},
    {VBKERR_HWNDSUBCLASSED, "The cooperative level's window has been subclassed, so its state cannot be restored."},
    {VBKERR_HWNDALREADYSET, "The cooperative level's window cannot change while surfaces or palettes exist."},
    {VBKERR_NOPALETTEATTACHED, "The surface has no palette."},
    {VBKERR_NOPALETTEHW, "No hardware support for 16 or 256 colour palettes is available."},
    {VBKERR_BLTFASTCANTCLIP, "A fast blit cannot be clipped: the source surface has a clipper."},
    {VBKERR_NOBLTHW, "No blitting hardware is available."},
    {VBKERR_NODDROPSHW, "No raster operation hardware is available."},
    {VBKERR_OVERLAYNOTVISIBLE, "The overlay is hidden."},
    {VBKERR_NOOVERLAYDEST, "The overlay has no destination yet."},
    {VBKERR_INVALIDPOSITION, "The overlay's position is no longer valid on its destination."},
    {VBKERR_NOTAOVERLAYSURFACE, "The surface is not an overlay."},
    {VBKERR_EXCLUSIVEMODEALREADYSET, "The cooperative level is already exclusive."},
    {VBKERR_NOTFLIPPABLE, "The surface cannot be flipped."},
    {VBKERR_CANTDUPLICATE, "Primary, 3D and implicitly created surfaces cannot be duplicated."},
    {VBKERR_NOTLOCKED, "The surface is not locked."},
    {VBKERR_CANTCREATEDC, "No more device contexts can be created."},
    {VBKERR_NODC, "The surface has no device context."},
    {VBKERR_WRONGMODE, "This surface can not be restored because it was created in a different mode."},
    {VBKERR_IMPLICITLYCREATED, "An implicitly created surface cannot be restored."},
    {VBKERR_NOTPALETTIZED, "The surface does not use a palette."},
    {VBKERR_D3D_BADMAJORVERSION, "D3DERR_BADMAJORVERSION"},
    {VBKERR_D3D_BADMINORVERSION, "D3DERR_BADMINORVERSION"},
    {VBKERR_D3D_EXECUTE_CREATE_FAILED, "D3DERR_EXECUTE_CREATE_FAILED"},
    {VBKERR_D3D_EXECUTE_DESTROY_FAILED, "D3DERR_EXECUTE_DESTROY_FAILED"},
    {VBKERR_D3D_EXECUTE_LOCK_FAILED, "D3DERR_EXECUTE_LOCK_FAILED"},
    {VBKERR_D3D_EXECUTE_UNLOCK_FAILED, "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {VBKERR_D3D_EXECUTE_LOCKED, "D3DERR_EXECUTE_LOCKED"},
    {VBKERR_D3D_EXECUTE_NOT_LOCKED, "D3DERR_EXECUTE_NOT_LOCKED"},
    {VBKERR_D3D_EXECUTE_FAILED, "D3DERR_EXECUTE_FAILED"},
    {VBKERR_D3D_EXECUTE_CLIPPED_FAILED, "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {VBKERR_D3D_TEXTURE_NO_SUPPORT, "D3DERR_TEXTURE_NO_SUPPORT"},
    {VBKERR_D3D_TEXTURE_CREATE_FAILED, "D3DERR_TEXTURE_CREATE_FAILED"},
    {VBKERR_D3D_TEXTURE_DESTROY_FAILED, "D3DERR_TEXTURE_DESTROY_FAILED"},
    {VBKERR_D3D_TEXTURE_LOCK_FAILED, "D3DERR_TEXTURE_LOCK_FAILED"},
    {VBKERR_D3D_TEXTURE_UNLOCK_FAILED, "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {VBKERR_D3D_TEXTURE_LOAD_FAILED, "D3DERR_TEXTURE_LOAD_FAILED"},
    {VBKERR_D3D_TEXTURE_LOCKED, "D3DERR_TEXTURELOCKED"},
    {VBKERR_D3D_TEXTURE_NOT_LOCKED, "D3DERR_TEXTURE_NOT_LOCKED"},
    {VBKERR_D3D_MATRIX_CREATE_FAILED, "D3DERR_MATRIX_CREATE_FAILED"},
    {VBKERR_D3D_MATRIX_DESTROY_FAILED, "D3DERR_MATRIX_DESTROY_FAILED"},
    {VBKERR_D3D_MATRIX_SETDATA_FAILED, "D3DERR_MATRIX_SETDATA_FAILED"},
    {VBKERR_D3D_SETVIEWPORTDATA_FAILED, "D3DERR_SETVIEWPORTDATA_FAILED"},
    {VBKERR_D3D_MATERIAL_CREATE_FAILED, "D3DERR_MATERIAL_CREATE_FAILED"},
    {VBKERR_D3D_MATERIAL_DESTROY_FAILED, "D3DERR_MATERIAL_DESTROY_FAILED"},
    {VBKERR_D3D_MATERIAL_SETDATA_FAILED, "D3DERR_MATERIAL_SETDATA_FAILED"},
    {VBKERR_D3D_LIGHT_SET_FAILED, "D3DERR_LIGHT_SET_FAILED"},
};

// Rows for vbkD3DRMErrorString. VBK_OK is repeated here because the two tables are never searched
// together; without this row a successful retained-mode result would be reported as unrecognised.
// Similar names in the two tables are separate entries: VBKERR_NOTFOUND above gives "The item was
// not found.", while VBKERR_RM_NOTFOUND here gives "Object not found in specified place."
static const VbkErrorTextType retainedErrorTexts[] = {
    {VBK_OK, "No error."},
    {VBKERR_RM_BADOBJECT, "Object expected in argument."},
    {VBKERR_RM_BADTYPE, "Bad argument type passed."},
    {VBKERR_RM_BADALLOC, "Out of memory."},
    {VBKERR_RM_FACEUSED, "Face already used in mesh."},
    {VBKERR_RM_NOTFOUND, "Object not found in specified place."},
    {VBKERR_RM_NOTDONEYET, "Unimplemented."},
    {VBKERR_RM_FILENOTFOUND, "File cannot be opened."},
    {VBKERR_RM_BADFILE, "Data file is corrupt."},
    {VBKERR_RM_BADDEVICE, "Device is not compatible with renderer."},
    {VBKERR_RM_BADVALUE, "Bad argument value passed."},
    {VBKERR_RM_BADMAJORVERSION, "Bad DLL major version."},
    {VBKERR_RM_BADMINORVERSION, "Bad DLL minor version."},
    {VBKERR_RM_UNABLETOEXECUTE, "Unable to carry out procedure."},
};

// Searches one table from its first row and returns the text of the first row whose code equals
// the result. Taking the array by reference keeps its length in the type, so count is deduced for
// each table and no row total or end marker has to be kept in step when rows are added. A plain
// pointer parameter would lose that length, and the range loop would not compile.
template <std::size_t count>
static const char* FindErrorText(const VbkErrorTextType (&table)[count], i32 result)
{
    // The cast keeps the bit pattern, so a negative i32 matches its unsigned code: -2005531885 is
    // compared as 0x88760313. The scan is linear. VBK_OK is the first row of both tables and is
    // found at once, while an unknown code is compared with every row.
    for (const VbkErrorTextType& row : table)
        if (row.code == (u32)result)
            return row.text;
    // Reached only after the whole table has been compared without a match. Returning a real
    // string rather than null lets callers pass the answer straight to a %s format, as ShowPalette
    // does.
    return unrecognisedText;
}

// Gives the text for a display or Direct3D result. The string is static and shared, so the caller
// may keep the pointer but must not free it.
const char* vbkErrorString(i32 result)
{
    // A code listed only in the retained-mode table ends up as the fallback text here, because
    // that table is not tried second.
    return FindErrorText(displayErrorTexts, result);
}

// Gives the text for a retained-mode result, with the same ownership rule as vbkErrorString: the
// pointer refers to static storage and is not the caller's to free.
const char* vbkD3DRMErrorString(i32 result)
{
    // The table passed here is the only difference from vbkErrorString, so a change to matching or
    // to the fallback in FindErrorText affects both functions.
    return FindErrorText(retainedErrorTexts, result);
}
