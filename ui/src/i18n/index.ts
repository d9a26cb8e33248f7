import { createI18n } from 'vue-i18n'
import { getInitialLocale, LOCALE_STORAGE_KEY, type Locale } from './locales'
import fr from './locales/fr.json'
import en from './locales/en.json'
import de from './locales/de.json'
import nl from './locales/nl.json'
import es from './locales/es.json'
import pt from './locales/pt.json'
import it from './locales/it.json'

export type MessageSchema = typeof en

const messages: Record<Locale, MessageSchema> = { fr, en, de, nl, es, pt, it }

/** The page's one i18n instance; its starting locale is decided once, here. */
export const i18n = createI18n<[MessageSchema], Locale, false>({
  legacy: false,
  locale: getInitialLocale(),
  fallbackLocale: 'en',
  messages,
  missingWarn: false,
  fallbackWarn: false,
})

/** Switches every text at once and remembers the explicit pick for later runs. */
export function setLocale(code: Locale): void {
  i18n.global.locale.value = code
  localStorage.setItem(LOCALE_STORAGE_KEY, code)
}
