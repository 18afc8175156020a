#include "platform/vbk/vbkerror.h"

namespace {

struct VbkErrorTextType {
    u32 code;
    const char* text;
};

} // namespace

static const char unrecognisedText[] = "Unrecognized error value.";

static const VbkErrorTextType displayErrorTexts[] = {
    {VBK_OK, "No error."},
    {VBKERR_UNSUPPORTED, "Action not supported."},
    {VBKERR_GENERIC, "Generic failure."},
    {VBKERR_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {VBKERR_INVALIDPARAMS, "One or more of the parameters passed to the function are incorrect."},
    {VBKERR_ALREADYINITIALIZED, "This object is already initialized."},
    {VBKERR_CANNOTATTACHSURFACE, "This surface can not be attached to the requested surface."},
    {VBKERR_CANNOTDETACHSURFACE, "This surface can not be detached from the requested surface."},
    {VBKERR_CURRENTLYNOTAVAIL, "Support is currently not available."},
    {VBKERR_EXCEPTION, "An exception was encountered while performing the requested operation."},
    {VBKERR_HEIGHTALIGN, "Height of rectangle provided is not a multiple of reqd alignment."},
    {VBKERR_INCOMPATIBLEPRIMARY, "Unable to match primary surface creation request with existing primary surface."},
    {VBKERR_INVALIDCAPS, "One or more of the caps bits passed to the callback are incorrect."},
    {VBKERR_INVALIDCLIPLIST, "DirectDraw does not support the provided cliplist."},
    {VBKERR_INVALIDMODE, "DirectDraw does not support the requested mode."},
    {VBKERR_INVALIDOBJECT, "DirectDraw received a pointer that was an invalid DIRECTDRAW object."},
    {VBKERR_INVALIDPIXELFORMAT, "The pixel format was invalid as specified."},
    {VBKERR_INVALIDRECT, "Rectangle provided was invalid."},
    {VBKERR_LOCKEDSURFACES, "Operation could not be carried out because one or more surfaces are locked."},
    {VBKERR_NO3D, "There is no 3D present."},
    {VBKERR_NOALPHAHW, "Operation could not be carried out because there is no alpha accleration hardware present or available."},
    {VBKERR_NOCLIPLIST, "No cliplist available."},
    {VBKERR_NOCOLORCONVHW, "Operation could not be carried out because there is no color conversion hardware present or available."},
    {VBKERR_NOCOOPERATIVELEVELSET, "Create function called without DirectDraw object method SetCooperativeLevel being called."},
    {VBKERR_NOCOLORKEY, "Surface doesn't currently have a color key."},
    {VBKERR_NOCOLORKEYHW, "Operation could not be carried out because there is no hardware support of the destination color key."},
    {VBKERR_NOEXCLUSIVEMODE, "Operation requires the application to have exclusive mode but the application does not have exclusive mode."},
    {VBKERR_NOFLIPHW, "Flipping visible surfaces is not supported."},
    {VBKERR_NOGDI, "There is no GDI present."},
    {VBKERR_NOMIRRORHW, "Operation could not be carried out because there is no hardware present or available."},
    {VBKERR_NOTFOUND, "Requested item was not found."},
    {VBKERR_NOOVERLAYHW, "Operation could not be carried out because there is no overlay hardware present or available."},
    {VBKERR_NORASTEROPHW, "Operation could not be carried out because there is no appropriate raster op hardware present or available."},
    {VBKERR_NOROTATIONHW, "Operation could not be carried out because there is no rotation hardware present or available."},
    {VBKERR_NOSTRETCHHW, "Operation could not be carried out because there is no hardware support for stretching."},
    {VBKERR_NOT4BITCOLOR, "DirectDrawSurface is not in 4 bit color palette and the requested operation requires 4 bit color palette."},
    {VBKERR_NOT4BITCOLORINDEX, "DirectDrawSurface is not in 4 bit color index palette and the requested operation requires 4 bit color index palette."},
    {VBKERR_NOT8BITCOLOR, "DirectDrawSurface is not in 8 bit color mode and the requested operation requires 8 bit color."},
    {VBKERR_NOTEXTUREHW, "Operation could not be carried out because there is no texture mapping hardware present or available."},
    {VBKERR_NOVSYNCHW, "Operation could not be carried out because there is no hardware support for vertical blank synchronized operations."},
    {VBKERR_NOZBUFFERHW, "Operation could not be carried out because there is no hardware support for zbuffer blitting."},
    {VBKERR_NOZOVERLAYHW, "Overlay surfaces could not be z layered based on their BltOrder because the hardware does not support z layering of overlays."},
    {VBKERR_OUTOFCAPS, "The hardware needed for the requested operation has already been allocated."},
    {VBKERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {VBKERR_OVERLAYCANTCLIP, "The hardware does not support clipped overlays."},
    {VBKERR_OVERLAYCOLORKEYONLYONEACTIVE, "Can only have ony color key active at one time for overlays."},
    {VBKERR_PALETTEBUSY, "Access to this palette is being refused because the palette is already locked by another thread."},
    {VBKERR_COLORKEYNOTSET, "No src color key specified for this operation."},
    {VBKERR_SURFACEALREADYATTACHED, "This surface is already attached to the surface it is being attached to."},
    {VBKERR_SURFACEALREADYDEPENDENT, "This surface is already a dependency of the surface it is being made a dependency of."},
    {VBKERR_SURFACEBUSY, "Access to this surface is being refused because the surface is already locked by another thread."},
    {VBKERR_SURFACEISOBSCURED, "Access to surface refused because the surface is obscured."},
    {VBKERR_SURFACELOST, "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object representing this surface should have Restore called on it."},
    {VBKERR_SURFACENOTATTACHED, "The requested surface is not attached."},
    {VBKERR_TOOBIGHEIGHT, "Height requested by DirectDraw is too large."},
    {VBKERR_TOOBIGSIZE, "Size requested by DirectDraw is too large, but the individual height and width are OK."},
    {VBKERR_TOOBIGWIDTH, "Width requested by DirectDraw is too large."},
    {VBKERR_UNSUPPORTEDFORMAT, "FOURCC format requested is unsupported by DirectDraw."},
    {VBKERR_UNSUPPORTEDMASK, "Bitmask in the pixel format requested is unsupported by DirectDraw."},
    {VBKERR_VERTICALBLANKINPROGRESS, "Vertical blank is in progress."},
    {VBKERR_WASSTILLDRAWING, "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is incomplete."},
    {VBKERR_XALIGN, "Rectangle provided was not horizontally aligned on reqd. boundary."},
    {VBKERR_INVALIDDIRECTDRAWGUID, "The GUID passed to DirectDrawCreate is not a valid DirectDraw driver identifier."},
    {VBKERR_DIRECTDRAWALREADYCREATED, "A DirectDraw object representing this driver has already been created for this process."},
    {VBKERR_NODIRECTDRAWHW, "A hardware-only DirectDraw object creation was attempted but the driver did not support any hardware."},
    {VBKERR_PRIMARYSURFACEALREADYEXISTS, "This process already has created a primary surface."},
    {VBKERR_NOEMULATION, "Software emulation not available."},
    {VBKERR_REGIONTOOSMALL, "Region passed to Clipper::GetClipList is too small."},
    {VBKERR_CLIPPERISUSINGHWND, "An attempt was made to set a cliplist for a clipper object that is already monitoring an hwnd."},
    {VBKERR_NOCLIPPERATTACHED, "No clipper object attached to surface object."},
    {VBKERR_NOHWND, "Clipper notification requires an HWND or no HWND has previously been set as the CooperativeLevel HWND."},
    {VBKERR_HWNDSUBCLASSED, "HWND used by DirectDraw CooperativeLevel has been subclassed, this prevents DirectDraw from restoring state."},
    {VBKERR_HWNDALREADYSET, "The CooperativeLevel HWND has already been set. It can not be reset while the process has surfaces or palettes created."},
    {VBKERR_NOPALETTEATTACHED, "No palette object attached to this surface."},
    {VBKERR_NOPALETTEHW, "No hardware support for 16 or 256 color palettes."},
    {VBKERR_BLTFASTCANTCLIP, "Return if a clipper object is attached to the source surface passed into a BltFast call."},
    {VBKERR_NOBLTHW, "No blitter hardware present."},
    {VBKERR_NODDROPSHW, "No DirectDraw ROP hardware."},
    {VBKERR_OVERLAYNOTVISIBLE, "Returned when GetOverlayPosition is called on a hidden overlay."},
    {VBKERR_NOOVERLAYDEST, "Returned when GetOverlayPosition is called on an overlay that UpdateOverlay has never been called on to establish a destination."},
    {VBKERR_INVALIDPOSITION, "Returned when the position of the overlay on the destination is no longer legal for that destination."},
    {VBKERR_NOTAOVERLAYSURFACE, "Returned when an overlay member is called for a non-overlay surface."},
    {VBKERR_EXCLUSIVEMODEALREADYSET, "An attempt was made to set the cooperative level when it was already set to exclusive."},
    {VBKERR_NOTFLIPPABLE, "An attempt has been made to flip a surface that is not flippable."},
    {VBKERR_CANTDUPLICATE, "Can't duplicate primary & 3D surfaces, or surfaces that are implicitly created."},
    {VBKERR_NOTLOCKED, "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has been attempted."},
    {VBKERR_CANTCREATEDC, "Windows can not create any more DCs."},
    {VBKERR_NODC, "No DC was ever created for this surface."},
    {VBKERR_WRONGMODE, "This surface can not be restored because it was created in a different mode."},
    {VBKERR_IMPLICITLYCREATED, "This surface can not be restored because it is an implicitly created surface."},
    {VBKERR_NOTPALETTIZED, "The surface being used is not a palette-based surface."},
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

template <std::size_t count>
static const char* FindErrorText(const VbkErrorTextType (&table)[count], i32 result)
{
    for (const VbkErrorTextType& row : table)
        if (row.code == (u32)result)
            return row.text;
    return unrecognisedText;
}

const char* vbkErrorString(i32 result)
{
    return FindErrorText(displayErrorTexts, result);
}

const char* vbkD3DRMErrorString(i32 result)
{
    return FindErrorText(retainedErrorTexts, result);
}
