// Which language the page starts in. Pure apart from the defaults, so tests can pass their own
// storage and language tag.

export const SUPPORTED_LOCALES = ['fr', 'en', 'de', 'nl', 'es', 'pt', 'it'] as const

export type Locale = (typeof SUPPORTED_LOCALES)[number]

export const LOCALE_STORAGE_KEY = 'locale'

export function isSupportedLocale(code: unknown): code is Locale {
  return typeof code === 'string' && (SUPPORTED_LOCALES as readonly string[]).includes(code)
}

/** The web view's language without its region, when we have a catalog for it; else English. */
export function detectBrowserLocale(language: string = navigator.language): Locale {
  const primary = (language ?? '').toLowerCase().split('-')[0]
  return isSupportedLocale(primary) ? primary : 'en'
}

/** An earlier explicit pick wins (compared exactly); otherwise the web view's language. */
export function getInitialLocale(
  storage: Pick<Storage, 'getItem'> = localStorage,
  language: string = navigator.language,
): Locale {
  const stored = storage.getItem(LOCALE_STORAGE_KEY)
  return isSupportedLocale(stored) ? stored : detectBrowserLocale(language)
}
