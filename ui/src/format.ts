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

/** Folder part of a path: the text before the last "/" or "\", or "" when there is none. */
export function directoryOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'))
  return cut < 0 ? '' : path.slice(0, cut)
}
