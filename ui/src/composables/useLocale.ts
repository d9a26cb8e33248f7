import { computed } from 'vue'
import { i18n, setLocale } from '../i18n'
import { SUPPORTED_LOCALES, type Locale } from '../i18n/locales'

/** The current language, switched only through an explicit pick. */
export function useLocale() {
  const locale = computed<Locale>({
    get: () => i18n.global.locale.value,
    set: setLocale,
  })
  return { locale, locales: SUPPORTED_LOCALES }
}
