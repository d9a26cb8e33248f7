// How the page writes sizes, algorithm names and the parts of a path.

const SIZE_UNITS = ['Bytes', 'KB', 'MB', 'GB'] as const

/**
 * Decimal units up to GB, at most two decimals, halves rounded up. Integer arithmetic keeps
 * the rounding exact: 1005 bytes is 1.01 KB, where binary fractions would give 1 KB.
 */
export function formatFileSize(bytes: number): string {
  if (bytes === 0) return '0 Bytes'
  const exact = BigInt(bytes)
  let unit = 0
  while (unit < SIZE_UNITS.length - 1 && exact >= 1000n ** BigInt(unit + 1)) unit++
  const divisor = 1000n ** BigInt(unit)
  const hundredths = (exact * 100n + divisor / 2n) / divisor
  const whole = hundredths / 100n
  const fraction = (hundredths % 100n).toString().padStart(2, '0').replace(/0+$/, '')
  return `${whole}${fraction ? `.${fraction}` : ''} ${SIZE_UNITS[unit]}`
}

const CIPHER_NAMES: Record<string, string> = {
  'AES-GCM_AAD_256': 'AES-GCM-256',
  'CHACHA20-POLY1305': 'ChaCha20-Poly1305',
}

const KDF_NAMES: Record<string, string> = {
  PBKDF2: 'PBKDF2 (1M rounds)',
  ARGON2id: 'Argon2id',
}

/** Known cipher names in their usual spelling; anything else as the document gives it. */
export function cipherDisplayName(cipher: string): string {
  return Object.hasOwn(CIPHER_NAMES, cipher) ? CIPHER_NAMES[cipher] : cipher
}

/** Known key derivations in their usual spelling; none given reads "N/A". */
export function kdfDisplayName(kdf: string | null): string {
  if (!kdf) return 'N/A'
  return Object.hasOwn(KDF_NAMES, kdf) ? KDF_NAMES[kdf] : kdf
}

// Controls that a name or a text from a document could use to hide or reorder what the user
// reads: C0 and C1 controls, DEL, and the bidirectional marks, embeddings, overrides and
// isolates. "invoice\u202Efdp.exe" would otherwise read "invoiceexe.pdf".
const HIDDEN_CONTROL = '[\\u0000-\\u001F\\u007F-\\u009F\\u061C\\u200E\\u200F\\u202A-\\u202E\\u2066-\\u2069]'
const TEXT_CONTROLS = new RegExp(HIDDEN_CONTROL, 'g')
// The native side writes a path's stray bytes (not UTF-8) as U+0000 and two hex digits.
const PATH_CONTROLS = new RegExp(`\\u0000([89A-F][0-9A-F])|${HIDDEN_CONTROL}`, 'g')

function controlEscape(control: string): string {
  return `\\u${control.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}`
}

/** A text from a document or a server as shown: each control written as an escape such as "\u202E". */
export function shownText(text: string): string {
  return text.replace(TEXT_CONTROLS, controlEscape)
}

/** A path as shown: its stray bytes as "\xE9", and its controls escaped as in `shownText`. */
export function shownPath(path: string): string {
  return path.replace(PATH_CONTROLS, (control, strayByte?: string) =>
    strayByte ? `\\x${strayByte}` : controlEscape(control),
  )
}

/** Folder part of a path: the text before the last "/" or "\", or "" when there is none. */
export function directoryOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'))
  return cut < 0 ? '' : path.slice(0, cut)
}
