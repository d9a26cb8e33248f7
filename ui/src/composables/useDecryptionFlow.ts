import { computed, onScopeDispose, ref } from 'vue'
import { directoryOf } from '../format'
import * as native from '../native'
import type { DecryptResult, FileInfoResult } from '../types'

/** Message keys that the flow shows in its boxes. */
export type FlowMessageKey =
  | 'errors.certificateMode'
  | 'errors.failedToRead'
  | 'errors.decryptionFailed'
  | 'decrypt.success'

const BLOCKING_KEYS: readonly FlowMessageKey[] = ['errors.certificateMode', 'errors.failedToRead']

// The bar moves by itself while the native side works: 10 at once, then 5 every tick up to 50.
const PROGRESS_TICK_MS = 100
const PROGRESS_START = 10
const PROGRESS_STEP = 5
const PROGRESS_HOLD = 50

function isCertificateMode(info: FileInfoResult | null): boolean {
  return info?.encryption_mode.toUpperCase() === 'CERTIFICATE'
}

/** Rejections arrive as plain text; anything else is shown by its message. */
function reasonText(reason: unknown): string {
  if (typeof reason === 'string') return reason
  if (reason instanceof Error) return reason.message
  return String(reason)
}

type Settled<T> = { ok: true; value: T } | { ok: false; reason: unknown }

/** A native answer or its rejection, as one value, so both can be checked for staleness first. */
async function settle<T>(call: Promise<T>): Promise<Settled<T>> {
  try {
    return { ok: true, value: await call }
  } catch (reason) {
    return { ok: false, reason }
  }
}

/**
 * The decryption page's state and what the user can do with it.
 *
 * Each chosen file (and each return to the drop zone) opens a new selection. Native answers
 * are tagged with the selection they were asked for, and an answer for another selection is
 * dropped: it can no longer change what the page shows.
 */
export function useDecryptionFlow() {
  const selectedPath = ref<string | null>(null)
  const fileInfo = ref<FileInfoResult | null>(null)
  const fileDirectory = ref('')
  const password = ref('')
  const isDecrypting = ref(false)
  const progress = ref(0)
  const errorKey = ref<FlowMessageKey | null>(null)
  const errorDetails = ref<string | null>(null)
  const successKey = ref<FlowMessageKey | null>(null)
  const decryptedPath = ref<string | null>(null)
  const appVersion = ref('...')

  let selection = 0
  let progressTimer: ReturnType<typeof setInterval> | undefined

  const canDecrypt = computed(() => selectedPath.value !== null && password.value !== '' && !isDecrypting.value)
  const isBlocking = computed(() => errorKey.value !== null && BLOCKING_KEYS.includes(errorKey.value))
  const isCertificate = computed(() => isCertificateMode(fileInfo.value))
  /** Below where the bar holds, the key is still being derived, as far as the page can tell. */
  const isDerivingKey = computed(() => progress.value < PROGRESS_HOLD)

  function stopProgress(): void {
    clearInterval(progressTimer)
    progressTimer = undefined
  }

  function clearMessages(): void {
    errorKey.value = null
    errorDetails.value = null
    successKey.value = null
  }

  async function loadAppVersion(): Promise<void> {
    try {
      appVersion.value = await native.appVersion()
    } catch (error) {
      console.error('Failed to get the application version:', error)
    }
  }

  async function handleFileSelected(path: string): Promise<void> {
    const mine = ++selection
    selectedPath.value = path
    fileInfo.value = null
    clearMessages()
    password.value = ''
    fileDirectory.value = directoryOf(path)
    const answer = await settle(native.invoke<FileInfoResult>('get_file_info', { filePath: path }))
    if (mine !== selection) return
    if (answer.ok) {
      fileInfo.value = answer.value
      if (isCertificateMode(answer.value)) errorKey.value = 'errors.certificateMode'
    } else {
      errorKey.value = 'errors.failedToRead'
      errorDetails.value = reasonText(answer.reason)
    }
  }

  /** A failed attempt: the red box, and an empty field for the next try. */
  function failDecryption(details: string | null): void {
    errorKey.value = 'errors.decryptionFailed'
    errorDetails.value = details
    password.value = ''
  }

  async function handleDecrypt(): Promise<void> {
    if (!canDecrypt.value || selectedPath.value === null) return
    const mine = selection
    isDecrypting.value = true
    progress.value = 0
    clearMessages()
    progress.value = PROGRESS_START
    progressTimer = setInterval(() => {
      if (progress.value < PROGRESS_HOLD) progress.value += PROGRESS_STEP
    }, PROGRESS_TICK_MS)

    const answer = await settle(
      native.invoke<DecryptResult>('decrypt_file', {
        filePath: selectedPath.value,
        password: password.value,
        outputPath: null,
      }),
    )
    if (mine !== selection) return
    stopProgress()
    if (!answer.ok) {
      failDecryption(reasonText(answer.reason))
    } else if (answer.value.success) {
      progress.value = 100
      successKey.value = 'decrypt.success'
      decryptedPath.value = answer.value.output_path
    } else {
      progress.value = 100
      failDecryption(answer.value.error_message || null)
    }
    isDecrypting.value = false
  }

  async function revealFile(): Promise<void> {
    if (decryptedPath.value === null) return
    try {
      await native.revealItemInDir(decryptedPath.value)
    } catch (error) {
      console.error('Failed to reveal file:', error)
    }
  }

  /**
   * Back to the drop zone. A decryption still running belongs to the file left behind: its
   * progress stops here and its answer will be dropped, so the next file starts clean.
   */
  function resetState(): void {
    selection++
    stopProgress()
    isDecrypting.value = false
    selectedPath.value = null
    fileInfo.value = null
    decryptedPath.value = null
    fileDirectory.value = ''
    password.value = ''
    clearMessages()
    progress.value = 0
  }

  function dismissError(): void {
    errorKey.value = null
    errorDetails.value = null
  }

  function dismissSuccess(): void {
    successKey.value = null
  }

  onScopeDispose(stopProgress)

  return {
    selectedPath,
    fileInfo,
    fileDirectory,
    password,
    isDecrypting,
    progress,
    errorKey,
    errorDetails,
    successKey,
    decryptedPath,
    appVersion,
    canDecrypt,
    isBlocking,
    isCertificate,
    isDerivingKey,
    loadAppVersion,
    handleFileSelected,
    handleDecrypt,
    revealFile,
    resetState,
    dismissError,
    dismissSuccess,
  }
}
