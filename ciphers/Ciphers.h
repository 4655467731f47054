// The block ciphers behind the four methods.
#pragma once

#include "ciphers/Blowfish.h"
#include "ciphers/CipherTypes.h"
#include "ciphers/Des.h"
#include "ciphers/Rijndael.h"
