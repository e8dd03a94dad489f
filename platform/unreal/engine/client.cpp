/*
 * Registers the client class and its two display switches, both stored in config and editable
 * under Display.
 */
#include "unreal/engine/client.h"

IMPLEMENT_CLASS(UClient, TEXT("System"))
IMPLEMENT_CONFIG_BOOL(UClient, NoDynamicLights)
IMPLEMENT_CONFIG_BOOL(UClient, Bloom)
IMPLEMENT_BOOL_PROPERTY_CATEGORY(UClient, NoDynamicLights, CPF_Edit | CPF_Config, TEXT("Display"))
IMPLEMENT_BOOL_PROPERTY_CATEGORY(UClient, Bloom, CPF_Edit | CPF_Config, TEXT("Display"))
